/*
 * Sets one line of text so that its ink, not its font metrics, fits a given pixel box, and returns
 * the result as a coverage mask. The opened font is held by a handle object shared with the layout
 * code through face(). Layout first settles the glyph size from the box height, then the
 * letter-spacing from the box width, and finally copies the glyph bitmaps into the mask. Size has
 * to come first because changing it alters the advances and ink widths that the spacing is
 * computed from.
 */
#include "Lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace artwork
{
// Owns both FreeType objects. The face goes first, because closing the library also destroys its
// faces and would leave this pointer dangling. The null checks let a half-opened pair be
// destroyed.
struct Typeface::Handles
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    ~Handles()
    {
        if (face != nullptr)
            FT_Done_Face (face);
        if (library != nullptr)
            FT_Done_FreeType (library);
    }
};

Typeface::Typeface (std::unique_ptr<Handles> h)
    : handles (std::move (h)) {}
// Defaulted here, where Handles is a complete type, as unique_ptr needs that to delete it.
Typeface::~Typeface() = default;
FT_FaceRec_* Typeface::face() const { return handles->face; }

std::unique_ptr<Typeface> Typeface::open (const std::string& path, std::string& error)
{
    auto handles = std::make_unique<Handles>();
    if (FT_Init_FreeType (&handles->library) != 0)
    {
        error = "cannot start FreeType";
        return nullptr;
    }
    if (FT_New_Face (handles->library, path.c_str(), 0, &handles->face) != 0)
    {
        // Returning here destroys the local handles, which closes the library already started.
        error = "cannot open font " + path;
        return nullptr;
    }
    return std::unique_ptr<Typeface> (new Typeface (std::move (handles)));
}

namespace
{
    // One rendered glyph with the extent of its ink, relative to the pen
    // position on the baseline (y grows downwards).
    struct Glyph
    {
        int bitmapLeft = 0, bitmapTop = 0, columns = 0, rows = 0;
        std::vector<float> cover;
        float advance = 0.0f;
        // The extent starts inverted, so a glyph without ink, such as a space, fails hasInk() and
        // stays out of all measurements while its advance still counts.
        int inkLeft = INT_MAX, inkRight = INT_MIN, inkTop = INT_MAX, inkBottom = INT_MIN;

        bool hasInk() const { return inkLeft <= inkRight; }
    };

    std::vector<Glyph> renderGlyphs (FT_Face face, const std::string& text, float pixelSize)
    {
        // Sizes are in 1/64 point, and at 72 dpi a point is one pixel, so 12.25 pixels is passed
        // as 784.
        FT_Set_Char_Size (face, 0, static_cast<FT_F26Dot6> (std::lround (pixelSize * 64.0f)), 72, 72);
        std::vector<Glyph> glyphs;
        for (const char c : text)
        {
            // A character that fails to load still adds a blank glyph with no advance, which keeps
            // glyph and pen indices in step. Text is read byte by byte, so each character must fit
            // in one byte.
            Glyph glyph;
            // Unhinted outlines keep the letter shapes true at every size.
            if (FT_Load_Char (face, static_cast<FT_ULong> (static_cast<unsigned char> (c)), FT_LOAD_NO_HINTING | FT_LOAD_RENDER) == 0)
            {
                const FT_GlyphSlot slot = face->glyph;
                glyph.bitmapLeft = slot->bitmap_left;
                glyph.bitmapTop = slot->bitmap_top;
                glyph.columns = static_cast<int> (slot->bitmap.width);
                glyph.rows = static_cast<int> (slot->bitmap.rows);
                glyph.advance = static_cast<float> (slot->advance.x) / 64.0f;
                glyph.cover.resize (static_cast<size_t> (glyph.columns * glyph.rows));
                for (int row = 0; row < glyph.rows; ++row)
                    for (int col = 0; col < glyph.columns; ++col)
                    {
                        const auto value = slot->bitmap.buffer[row * slot->bitmap.pitch + col];
                        glyph.cover[static_cast<size_t> (row * glyph.columns + col)] = static_cast<float> (value) / 255.0f;
                        if (value == 0)
                            continue;
                        glyph.inkLeft = std::min (glyph.inkLeft, glyph.bitmapLeft + col);
                        glyph.inkRight = std::max (glyph.inkRight, glyph.bitmapLeft + col);
                        // FreeType measures bitmapTop upwards from the baseline: with bitmapTop
                        // 70, row 0 lies at -70.
                        glyph.inkTop = std::min (glyph.inkTop, row - glyph.bitmapTop);
                        glyph.inkBottom = std::max (glyph.inkBottom, row - glyph.bitmapTop);
                    }
            }
            glyphs.push_back (std::move (glyph));
        }
        return glyphs;
    }

    // Height from the highest to the lowest inked row of the whole line, both included. At least
    // one glyph must have ink for the result to mean anything.
    int inkHeight (const std::vector<Glyph>& glyphs)
    {
        int top = INT_MAX, bottom = INT_MIN;
        for (const auto& g : glyphs)
            if (g.hasInk())
            {
                top = std::min (top, g.inkTop);
                bottom = std::max (bottom, g.inkBottom);
            }
        return bottom - top + 1;
    }

    // Whole-pixel pen positions for a given extra spacing between letters.
    std::vector<int> penPositions (const std::vector<Glyph>& glyphs, float tracking)
    {
        std::vector<int> pens;
        float pen = 0.0f;
        for (const auto& g : glyphs)
        {
            // The running sum is rounded rather than each advance, so errors don't pile up:
            // advances of 10.4 put the pens at 0, 10, 21 and 31.
            pens.push_back (static_cast<int> (std::lround (pen)));
            pen += g.advance + tracking;
        }
        return pens;
    }

    void inkSpan (const std::vector<Glyph>& glyphs, const std::vector<int>& pens, int& left, int& right)
    {
        left = INT_MAX;
        right = INT_MIN;
        for (size_t i = 0; i < glyphs.size(); ++i)
            if (glyphs[i].hasInk())
            {
                left = std::min (left, pens[i] + glyphs[i].inkLeft);
                right = std::max (right, pens[i] + glyphs[i].inkRight);
            }
    }
}

Mask setLine (const Typeface& typeface, const std::string& text, InkBox box)
{
    const FT_Face face = typeface.face();
    const int targetHeight = box.bottom - box.top + 1;
    const int targetWidth = box.right - box.left + 1;

    // Scale from a reference rendering, then step down until the ink fits.
    const float reference = 100.0f;
    // Ink height grows nearly in proportion to size: if the reference ink is 73 rows tall and the
    // box 50, the first size is about 68.5.
    float size = reference * static_cast<float> (targetHeight) / static_cast<float> (inkHeight (renderGlyphs (face, text, reference)));
    auto glyphs = renderGlyphs (face, text, size);
    // Partly covered edge rows count as ink, so the scaled line can come out a row too tall.
    while (inkHeight (glyphs) > targetHeight)
    {
        size -= 0.25f;
        glyphs = renderGlyphs (face, text, size);
    }

    // Letter-spacing that makes the ink span the box width; the span grows
    // by (letters - 1) pixels per pixel of spacing, up to rounding.
    float tracking = 0.0f;
    std::vector<int> pens;
    int left = 0, right = 0;
    // With six letters and ink 10 pixels too narrow, the spacing grows by 10 / 5 = 2. Rounded pens
    // may never hit the width exactly, so the last attempt accepts a line that is slightly narrow.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        pens = penPositions (glyphs, tracking);
        inkSpan (glyphs, pens, left, right);
        const int error = targetWidth - (right - left + 1);
        if (error == 0 || (error > 0 && attempt == 7))
            break;
        tracking += static_cast<float> (error) / static_cast<float> (std::max<size_t> (1, glyphs.size() - 1));
    }
    // Ink that is still too wide is tightened in small steps, since anything past the box would be
    // cut off by the mask.
    while (right - left + 1 > targetWidth)
    {
        tracking -= 0.1f;
        pens = penPositions (glyphs, tracking);
        inkSpan (glyphs, pens, left, right);
    }

    int top = INT_MAX;
    for (const auto& g : glyphs)
        if (g.hasInk())
            top = std::min (top, g.inkTop);

    // Place the ink's top-left corner on the box's.
    const int shiftX = box.left - left;
    // The top is negative for ink above the baseline: a box top of 100 and an ink top of -70 put
    // the baseline at 170.
    const int baseline = box.top - top;
    Mask mask (box.left, box.top, targetWidth, targetHeight);
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        const auto& g = glyphs[i];
        for (int row = 0; row < g.rows; ++row)
            for (int col = 0; col < g.columns; ++col)
            {
                const int x = shiftX + pens[i] + g.bitmapLeft + col - mask.left;
                const int y = baseline + row - g.bitmapTop - mask.top;
                const float value = g.cover[static_cast<size_t> (row * g.columns + col)];
                // Neighbouring letters may overlap when the spacing is tight, so their coverage is
                // added and capped at full instead of overwritten.
                if (value > 0.0f && x >= 0 && y >= 0 && x < mask.width && y < mask.height)
                    mask.local (x, y) = std::min (1.0f, mask.local (x, y) + value);
            }
    }
    return mask;
}
}
