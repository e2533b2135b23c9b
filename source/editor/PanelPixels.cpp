#include "PanelPixels.h"

#include "PanelGeometry.h"
#include "PixelMath.h"
#include "TwoHalves.h"

#include <array>
#include <cstring>
#if defined(__SSE2__)
    #include <emmintrin.h>
#endif

namespace panelPixels
{
namespace
{
    constexpr auto band = panelGeometry::labelBand;
    constexpr auto label = panelGeometry::labelMoved;

    // The rows the warp rewrites; the rest of the warped panel is the panel as drawn.
    constexpr juce::Range<int> warpedRows { band.y, band.bottom() };

    // The label's displacement in a column of the band: 0 at the band's left
    // end, the full drop over the label's columns, back down to 1/35 of the
    // drop at its right end.
    float displacementAt (int x) noexcept
    {
        const int d = juce::jmin (x - band.x, band.right() - x);
        return (float) panelGeometry::labelDrop * juce::jlimit (0.0f, 1.0f, (float) d / (float) (label.x - band.x));
    }

    // The source row (with its fraction) that lands on row y of a column
    // shifted by e: the plain rows above the label stretched, the label's rows
    // moved, the plain rows below it squeezed.
    float sourceRowFor (int y, float e) noexcept
    {
        constexpr auto top = (float) band.y, labelTop = (float) label.y;
        constexpr auto labelEnd = (float) label.bottom(), end = (float) band.bottom();
        const auto row = (float) y;

        if (row < labelTop + e)
            return (row - top) * (labelTop - top) / ((labelTop + e) - top) + top;

        if (row < labelEnd + e)
            return row - e;

        return (row - (labelEnd + e)) * (end - labelEnd) / (end - (labelEnd + e)) + labelEnd;
    }
}

void warpLabelBand (const juce::Image& face, const juce::Image& warped)
{
    const juce::Image::BitmapData source (face, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target (warped, juce::Image::BitmapData::readWrite);

    for (int x = band.x; x < band.right(); ++x)
    {
        const auto e = displacementAt (x);

        for (int y = band.y; y < band.bottom(); ++y)
        {
            const auto s = sourceRowFor (y, e);
            const auto y0 = (int) s;
            const auto f = s - (float) y0;

            const auto upper = pixelMath::read (pixelMath::pixelAt (source, x, y0), source.pixelFormat);
            const auto lower = pixelMath::read (pixelMath::pixelAt (source, x, y0 + 1), source.pixelFormat);
            pixelMath::store (pixelMath::pixelAt (target, x, y), target.pixelFormat, pixelMath::interpolate (upper, lower, f));
        }
    }
}

namespace
{
    // One pixel of the split: o is the warped panel's colour (unpremultiplied),
    // tint the cool grey it dims towards.
    struct Split
    {
        const juce::Image::BitmapData &dim, &amber, &blue;
        juce::uint32 ownShare;

        void write (int x, int y, juce::PixelARGB o, juce::PixelARGB tint) const noexcept
        {
            const auto litPremultiplied = pixelMath::premultiplied (o);
            const auto dimmed = pixelMath::blendPremultiplied (pixelMath::premultiplied (tint), litPremultiplied, ownShare);
            const bool warm = o.getRed() > o.getBlue(); // the same test as on the fractions

            pixelMath::store (pixelMath::pixelAt (dim, x, y), dim.pixelFormat, dimmed);
            pixelMath::storePremultiplied (pixelMath::pixelAt (amber, x, y), amber.pixelFormat, warm ? litPremultiplied : juce::PixelARGB (0, 0, 0, 0));
            pixelMath::store (pixelMath::pixelAt (blue, x, y), blue.pixelFormat, warm ? dimmed : o);
        }
    };

    juce::PixelARGB tintOf (juce::PixelARGB o, const pixelMath::UnitTable& unit) noexcept
    {
        const auto r = unit[o.getRed()];
        const auto g = unit[o.getGreen()];
        const auto b = unit[o.getBlue()];
        const auto n = juce::jmin (r, g, b);
        const auto L = (0.7152f * g + 0.2126f * r + 0.0722f * b) * 0.18f + n * 0.82f;
        return { 0xff, pixelMath::toByte (0.89f * L), pixelMath::toByte (0.97f * L), pixelMath::toByte (L) };
    }

#if defined(__SSE2__)
    // Four opaque panel pixels at a time, for the formats the editor has (RGB
    // panels, ARGB warm layer). The float steps are tintOf's, operation for
    // operation; Colour's byte rounding (half to even, clamped) is cvtps2dq's;
    // the 15 % blend is PixelARGB::tween on opaque colours, which per channel
    // comes to tint + floor ((own - tint) * amount / 256).
    void splitFour (const juce::uint8* source, juce::uint8* dimRow, juce::uint8* amberRow, juce::uint8* blueRow, int amount) noexcept
    {
        const auto* pixels = reinterpret_cast<const juce::PixelRGB*> (source);
        const auto lanes = [pixels] (auto get)
        {
            return _mm_setr_epi32 (get (pixels[0]), get (pixels[1]), get (pixels[2]), get (pixels[3]));
        };

        const auto oR = lanes ([] (const juce::PixelRGB& p)
                               { return (int) p.getRed(); });
        const auto oG = lanes ([] (const juce::PixelRGB& p)
                               { return (int) p.getGreen(); });
        const auto oB = lanes ([] (const juce::PixelRGB& p)
                               { return (int) p.getBlue(); });

        const auto full = _mm_set1_ps (255.0f);
        const auto r = _mm_div_ps (_mm_cvtepi32_ps (oR), full);
        const auto g = _mm_div_ps (_mm_cvtepi32_ps (oG), full);
        const auto b = _mm_div_ps (_mm_cvtepi32_ps (oB), full);
        const auto n = _mm_min_ps (_mm_min_ps (r, g), b);
        const auto luma = _mm_add_ps (_mm_add_ps (_mm_mul_ps (_mm_set1_ps (0.7152f), g), _mm_mul_ps (_mm_set1_ps (0.2126f), r)), _mm_mul_ps (_mm_set1_ps (0.0722f), b));
        const auto L = _mm_add_ps (_mm_mul_ps (luma, _mm_set1_ps (0.18f)), _mm_mul_ps (n, _mm_set1_ps (0.82f)));

        const auto toBytes = [full] (__m128 fraction)
        {
            return _mm_cvtps_epi32 (_mm_min_ps (_mm_max_ps (_mm_mul_ps (fraction, full), _mm_setzero_ps()), full));
        };

        const auto blend = [amount] (__m128i tint, __m128i own)
        {
            const auto difference = _mm_sub_epi32 (own, tint);
            const auto scaled = _mm_mullo_epi16 (difference, _mm_set1_epi32 (amount)); // |difference| * amount < 2^15
            return _mm_add_epi32 (tint, _mm_srai_epi32 (_mm_slli_epi32 (scaled, 16), 24));
        };

        const auto dimR = blend (toBytes (_mm_mul_ps (_mm_set1_ps (0.89f), L)), oR);
        const auto dimG = blend (toBytes (_mm_mul_ps (_mm_set1_ps (0.97f), L)), oG);
        const auto dimB = blend (toBytes (L), oB);
        const auto warm = _mm_cmpgt_epi32 (oR, oB);

        alignas (16) int values[7][4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (values[0]), dimR);
        _mm_store_si128 (reinterpret_cast<__m128i*> (values[1]), dimG);
        _mm_store_si128 (reinterpret_cast<__m128i*> (values[2]), dimB);
        _mm_store_si128 (reinterpret_cast<__m128i*> (values[3]), warm);

        auto* dim = reinterpret_cast<juce::PixelRGB*> (dimRow);
        auto* amber = reinterpret_cast<juce::PixelARGB*> (amberRow);
        auto* blue = reinterpret_cast<juce::PixelRGB*> (blueRow);

        for (int i = 0; i < 4; ++i)
        {
            const juce::PixelARGB dimmed (0xff, (juce::uint8) values[0][i], (juce::uint8) values[1][i], (juce::uint8) values[2][i]);
            const juce::PixelARGB own (0xff, pixels[i].getRed(), pixels[i].getGreen(), pixels[i].getBlue());
            const bool isWarm = values[3][i] != 0;

            dim[i].set (dimmed);
            amber[i].set (isWarm ? own : juce::PixelARGB (0, 0, 0, 0));
            blue[i].set (isWarm ? dimmed : own);
        }
    }
#endif
}

void deriveVariants (const juce::Image& faceDim, const juce::Image& faceAmber, const juce::Image& faceBlue)
{
    const juce::Image::BitmapData dim (faceDim, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData amber (faceAmber, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData blue (faceBlue, juce::Image::BitmapData::readWrite);

    deriveVariantRows (dim, dim, amber, blue, { 0, dim.height });
}

void deriveVariantRows (const juce::Image::BitmapData& source, const juce::Image::BitmapData& dim, const juce::Image::BitmapData& amber, const juce::Image::BitmapData& blue, juce::Range<int> rows)
{
    jassert (source.pixelFormat == dim.pixelFormat && source.width == dim.width);

    const pixelMath::UnitTable unit;
    const Split split { dim, amber, blue, (juce::uint32) juce::roundToInt (0.15f * 255.0f) };

    for (int y = rows.getStart(); y < rows.getEnd(); ++y)
    {
        int x = 0;

#if defined(__SSE2__)
        if (source.pixelFormat == juce::Image::RGB && dim.pixelFormat == juce::Image::RGB && blue.pixelFormat == juce::Image::RGB && amber.pixelFormat == juce::Image::ARGB
            && source.pixelStride == 3 && dim.pixelStride == 3 && blue.pixelStride == 3 && amber.pixelStride == 4)
        {
            // When the source is `dim` itself, each 4 pixels are read before
            // they are overwritten.
            for (; x + 4 <= dim.width; x += 4)
                splitFour (pixelMath::pixelAt (source, x, y), pixelMath::pixelAt (dim, x, y), pixelMath::pixelAt (amber, x, y), pixelMath::pixelAt (blue, x, y), (int) split.ownShare);
        }
#endif

        for (; x < dim.width; ++x)
        {
            const auto o = pixelMath::read (pixelMath::pixelAt (source, x, y), source.pixelFormat);
            split.write (x, y, o, tintOf (o, unit));
        }
    }
}

juce::Image makeGlowMask (const juce::Image& face)
{
    constexpr auto glow = panelGeometry::glow;
    constexpr auto keyed = panelGeometry::glowKeyed;
    juce::Image mask (juce::Image::ARGB, glow.width, glow.height, true);

    const juce::Image::BitmapData source (face, glow.x, glow.y, glow.width, glow.height);
    const juce::Image::BitmapData target (mask, juce::Image::BitmapData::writeOnly);
    const pixelMath::UnitTable unit;
    const juce::PixelARGB white { 0xff, 0xff, 0xff, 0xff };

    // Only the window around the lettering is keyed; the pill's bright rim
    // outside it must not glow.
    for (int y = keyed.y; y < keyed.bottom(); ++y)
    {
        for (int x = keyed.x; x < keyed.right(); ++x)
        {
            const auto red = unit[pixelMath::read (pixelMath::pixelAt (source, x, y), source.pixelFormat).getRed()];
            const auto a = juce::jlimit (0.0f, 1.0f, (red - 0.32f) * 2.5f);
            pixelMath::store (pixelMath::pixelAt (target, x, y), target.pixelFormat, pixelMath::withAlpha (white, a));
        }
    }

    return mask;
}

void paintGlow (const juce::Image& mask, const juce::Image& glow)
{
    juce::Graphics g (glow);
    juce::DropShadow (juce::Colour (0xff00bbff), 8, {}).drawForImage (g, mask);
    g.setColour (juce::Colour (0xffacffff));
    g.drawImageAt (mask, 0, 0, true);
}

juce::Image makeExpanseGlow (const juce::Image& face)
{
    juce::Image glow (juce::Image::ARGB, panelGeometry::glow.width, panelGeometry::glow.height, true);
    paintGlow (makeGlowMask (face), glow);
    return glow;
}

juce::Image makeLogo (const juce::Image& face)
{
    constexpr auto area = panelGeometry::logo;
    juce::Image logo (juce::Image::ARGB, area.width, area.height, true);

    const juce::Image::BitmapData source (face, area.x, area.y, area.width, area.height);
    const juce::Image::BitmapData target (logo, juce::Image::BitmapData::writeOnly);
    const pixelMath::UnitTable unit;

    for (int y = 0; y < area.height; ++y)
    {
        for (int x = 0; x < area.width; ++x)
        {
            const auto c = pixelMath::read (pixelMath::pixelAt (source, x, y), source.pixelFormat);
            const auto a = juce::jlimit (0.0f, 1.0f, (unit[c.getRed()] - 0.13f) * 5.0f);
            pixelMath::store (pixelMath::pixelAt (target, x, y), target.pixelFormat, pixelMath::withAlpha (c, a));
        }
    }

    return logo;
}

Layers deriveLayers (const juce::Image& face)
{
    const int width = face.getWidth(), height = face.getHeight();

    // faceDim and faceBlue get every pixel from the split, so they are neither
    // cleared nor copied from the panel first.
    Layers layers { juce::Image (face.getFormat(), width, height, false),
                    juce::Image (juce::Image::ARGB, width, height, true),
                    juce::Image (face.getFormat(), width, height, false) };

    // faceDim holds only the warped rows until the split: the panel as drawn
    // first, then the warp over part of it.
    {
        const juce::Image::BitmapData source (face, 0, warpedRows.getStart(), width, warpedRows.getLength());
        const juce::Image::BitmapData target (layers.faceDim, 0, warpedRows.getStart(), width, warpedRows.getLength(), juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < warpedRows.getLength(); ++y)
            std::memcpy (target.getLinePointer (y), source.getLinePointer (y), (size_t) (width * source.pixelStride));
    }

    warpLabelBand (face, layers.faceDim);

    {
        const juce::Image::BitmapData panel (face, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData dim (layers.faceDim, juce::Image::BitmapData::readWrite);
        const juce::Image::BitmapData amber (layers.faceAmber, juce::Image::BitmapData::readWrite);
        const juce::Image::BitmapData blue (layers.faceBlue, juce::Image::BitmapData::readWrite);

        // The warped rows are read from faceDim, every other row from the panel.
        const auto derive = [&] (juce::Range<int> rows)
        {
            for (const auto& piece : { juce::Range<int> (rows.getStart(), juce::jmin (rows.getEnd(), warpedRows.getStart())),
                                       rows.getIntersectionWith (warpedRows),
                                       juce::Range<int> (juce::jmax (rows.getStart(), warpedRows.getEnd()), rows.getEnd()) })
                if (! piece.isEmpty())
                    deriveVariantRows (warpedRows.contains (piece.getStart()) ? dim : panel, dim, amber, blue, piece);
        };

        // Every pixel depends only on itself. The bitmaps are opened above, on
        // this thread alone.
        inTwoHalves (height, [&] (int begin, int end)
                     { derive ({ begin, end }); });
    }

    return layers;
}
}
