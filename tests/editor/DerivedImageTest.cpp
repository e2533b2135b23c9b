/*
 * Checks the pixel code that turns the panel picture into the editor's dimmed, amber and blue
 * layers, its logo and its glow. The fast routines are held byte for byte against plain per-pixel
 * formulas, on the real artwork and on random colours, with the rows cut up in several ways. Small
 * synthetic panels then pin down the label warp, the warm and cool split and the keying from red
 * by worked numbers. The order matters throughout: the label band is warped first, and the warped
 * panel is then split into layers, while logo and glow are keyed from the unwarped panel.
 */
#include "editor/PanelPixels.h"
#include "support/Pictures.h"
#include "support/StraightPixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The panel picture and the images the plain per-pixel formulas make from it,
// computed once for the suite: the reference for the editor's row-walking code.
class PanelImages : public ::testing::Test
{
protected:
    // The reference is computed from *face, so the picture has to be loaded first. Tests share
    // both objects and must leave them unchanged; a test that needs to write takes a createCopy(),
    // because copying a juce::Image by value shares its pixels.
    static void SetUpTestSuite()
    {
        face = new juce::Image (pictures::face());
        reference = new straight::Panel (*face);
    }

    // GoogleTest can set the suite up again in the same process, for instance with --gtest_repeat,
    // so the pointers go back to null along with the objects they owned.
    static void TearDownTestSuite()
    {
        delete reference;
        delete face;
        reference = nullptr;
        face = nullptr;
    }

    // Owned by the suite and valid between SetUpTestSuite and TearDownTestSuite, so neither may be
    // used during static initialisation.
    static inline juce::Image* face = nullptr;
    static inline straight::Panel* reference = nullptr;
};

// A synthetic panel whose rows differ strongly from their neighbours, so that
// every row a warped pixel is taken from shows in its colour.
juce::Image stripedPanel()
{
    // The image starts uncleared, which is fine because the loop below writes each pixel.
    juce::Image image (juce::Image::RGB, 1448, 1086, false);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    // The casts wrap at 256. Red moves on by 37 from row to row, so row 860 has red 76 and row 861
    // has 113, and it repeats only after 256 rows; a source row that is off by one therefore
    // shows.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            data.setPixelColour (x, y, juce::Colour ((juce::uint8) (y * 37), (juce::uint8) (y * 11 + x), (juce::uint8) (x * 5)));

    return image;
}

juce::Image warped (const juce::Image& face)
{
    // The warp needs an untouched source beside its target. Row 867, for example, receives row 848
    // but is itself the source of row 886, so warping within one image could read a row that was
    // already replaced.
    auto image = face.createCopy();
    panelPixels::warpLabelBand (face, image);
    return image;
}
}

TEST_F (PanelImages, PicturesDecodeToTheSizesAndFormatsTheEditorAssumes)
{
    // Row and column numbers in these tests are positions in a 1448 x 1086 picture; artwork of
    // another size would invalidate them.
    EXPECT_EQ (face->getBounds(), juce::Rectangle<int> (0, 0, 1448, 1086));
    EXPECT_EQ (face->getFormat(), juce::Image::RGB) << "the panel has no alpha channel";
    EXPECT_EQ (face->createCopy().getFormat(), juce::Image::RGB) << "faceDim and faceBlue stay opaque";

    const auto halo = pictures::halo();
    EXPECT_EQ (halo.getBounds(), juce::Rectangle<int> (0, 0, 1448, 1086));
    EXPECT_TRUE (halo.hasAlphaChannel());
    EXPECT_EQ (halo.getPixelAt (0, 0).getAlpha(), 0) << "the back plate's corners are transparent";
}

TEST_F (PanelImages, FastPanelLayersMatchThePlainFormulasByteForByte)
{
    // deriveLayers takes the unwarped panel and does the label warp itself: the piecewise test
    // below has to warp first to reach the same reference.
    const auto layers = panelPixels::deriveLayers (*face);

    // firstDifference returns text that is empty when the images agree, so a failure prints what
    // it found.
    EXPECT_EQ (pictures::firstDifference (layers.faceDim, reference->faceDim), "");
    EXPECT_EQ (pictures::firstDifference (layers.faceAmber, reference->faceAmber), "");
    EXPECT_EQ (pictures::firstDifference (layers.faceBlue, reference->faceBlue), "");
}

TEST_F (PanelImages, FastLogoAndGlowMatchThePlainFormulasByteForByte)
{
    EXPECT_EQ (pictures::firstDifference (panelPixels::makeLogo (*face), straight::logo (*face)), "");
    EXPECT_EQ (pictures::firstDifference (panelPixels::makeGlowMask (*face), straight::glowMask (*face)), "");

    EXPECT_EQ (pictures::firstDifference (panelPixels::makeExpanseGlow (*face), straight::expanseGlow (*face)), "");
}

// The editor shares the rows out between two threads and reads the rows the
// warp leaves alone from the panel itself; any way of cutting the rows, from
// either source, must give the plain formulas' images.
TEST_F (PanelImages, DerivationInPiecesOfRowsMatchesThePlainFormulas)
{
    // Each list starts at 0 and ends at 1086, one past the last row, so that its pieces cover the
    // panel without overlap.
    struct Cut
    {
        const char* name;
        std::vector<int> boundaries; // the pieces run between consecutive boundaries
        // When false, faceDim is source and target at once. Each pixel's colour must then be read
        // before its dimmed value replaces it, or the amber and blue layers would receive dimmed
        // colours.
        bool fromSeparateSource;
    };

    // The warp changes rows 838 to 909, hence the cut at 910, one past the band. Pieces such as
    // 874 to 875 hold a single row, and 0 to 0 holds none and must write nothing.
    const Cut cuts[] = {
        { "halves in place", { 0, 543, 1086 }, false },
        { "halves from the warped panel", { 0, 543, 1086 }, true },
        { "single rows at both ends", { 0, 1, 1085, 1086 }, true },
        { "at the warped rows' edges", { 0, 838, 910, 1086 }, true },
        { "through the warped rows", { 0, 874, 875, 1086 }, false },
        { "empty pieces too", { 0, 0, 600, 600, 1086, 1086 }, true },
    };

    // The row function does not warp, so the band is shifted here beforehand. The cuts share this
    // panel, which is why the in-place ones work on a copy.
    auto warpedPanel = face->createCopy();
    panelPixels::warpLabelBand (*face, warpedPanel);

    for (const auto& cut : cuts)
    {
        // A blank target where the source is separate: every pixel must be written.
        auto faceDim = cut.fromSeparateSource ? juce::Image (juce::Image::RGB, 1448, 1086, true) : warpedPanel.createCopy();
        juce::Image faceAmber (juce::Image::ARGB, 1448, 1086, true);
        // Starts black rather than as a copy of the panel, so the cool pixels' own colours have to
        // be written too, not just the dimmed warm ones.
        juce::Image faceBlue (juce::Image::RGB, 1448, 1086, true);

        {
            // For an in-place cut this maps the same pixels as dim below. The block ends these
            // views before the images are compared.
            const juce::Image::BitmapData source (cut.fromSeparateSource ? warpedPanel : faceDim, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData dim (faceDim, juce::Image::BitmapData::readWrite);
            const juce::Image::BitmapData amber (faceAmber, juce::Image::BitmapData::readWrite);
            const juce::Image::BitmapData blue (faceBlue, juce::Image::BitmapData::readWrite);

            // Writing i + 1 < size() pairs neighbouring boundaries, four of them giving three
            // pieces, and avoids the wrap-around that size() - 1 would have on an empty list.
            for (size_t i = 0; i + 1 < cut.boundaries.size(); ++i)
                panelPixels::deriveVariantRows (source, dim, amber, blue, { cut.boundaries[i], cut.boundaries[i + 1] });
        }

        EXPECT_EQ (pictures::firstDifference (faceDim, reference->faceDim), "") << cut.name;
        EXPECT_EQ (pictures::firstDifference (faceAmber, reference->faceAmber), "") << cut.name;
        EXPECT_EQ (pictures::firstDifference (faceBlue, reference->faceBlue), "") << cut.name;
    }
}

TEST_F (PanelImages, FastDerivationMatchesOnPixelsTheArtworkDoesNotHave)
{
    // Colours the artwork lacks (saturated, dark, extreme): a panel of 1.5 million
    // random opaque pixels, so the fast path's shortcuts meet every byte value.
    juce::Image synthetic (juce::Image::RGB, 1448, 1086, false);
    {
        const juce::Image::BitmapData data (synthetic, juce::Image::BitmapData::writeOnly);
        // The fixed seed gives the same panel on each run, so a mismatch can be reproduced.
        juce::Random random (7);

        for (int y = 0; y < synthetic.getHeight(); ++y)
            for (int x = 0; x < synthetic.getWidth(); ++x)
                data.setPixelColour (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u));
    }

    // The reference comes from the random panel, not from the fixture's, which shows the artwork.
    const straight::Panel expected (synthetic);
    const auto layers = panelPixels::deriveLayers (synthetic);

    EXPECT_EQ (pictures::firstDifference (layers.faceDim, expected.faceDim), "");
    EXPECT_EQ (pictures::firstDifference (layers.faceAmber, expected.faceAmber), "");
    EXPECT_EQ (pictures::firstDifference (layers.faceBlue, expected.faceBlue), "");
    EXPECT_EQ (pictures::firstDifference (panelPixels::makeLogo (synthetic), straight::logo (synthetic)), "");
    EXPECT_EQ (pictures::firstDifference (panelPixels::makeGlowMask (synthetic), straight::glowMask (synthetic)), "");
}

// The band squeezes below what it shifts above: source rows 878 to 910 are 32 rows that must fit
// into the 13 from 897 to 910, so row 909 reads from 878 + 12 * 32 / 13 = 907.54.
TEST (LabelWarp, KeepsItsEdgesAndShiftsTheLabelNineteenRowsDown)
{
    const auto face = stripedPanel();
    const auto result = warped (face);

    for (int y = 838; y <= 909; ++y)
        EXPECT_EQ (result.getPixelAt (450, y), face.getPixelAt (450, y)) << "column 450 has no displacement, row " << y;

    // The top row stays put even in columns where the label moves the full 19 rows, so the band
    // joins row 837 without a seam.
    for (int x = 450; x <= 999; ++x)
        EXPECT_EQ (result.getPixelAt (x, 838), face.getPixelAt (x, 838)) << "row 838 is the band's fixed top, column " << x;

    // Where the displacement is full, the label's rows 848 to 877 land 19 rows lower, unblended.
    for (const int x : { 485, 700, 965 })
        for (int y = 848; y <= 877; ++y)
            EXPECT_EQ (result.getPixelAt (x, y + 19), face.getPixelAt (x, y)) << "column " << x << ", source row " << y;

    // The squeezed rows below: row 909 comes from source row 907.54, rows 907 and 908 at 7/13.
    for (const int x : { 485, 700, 965 })
        EXPECT_EQ (result.getPixelAt (x, 909), face.getPixelAt (x, 907).interpolatedWith (face.getPixelAt (x, 908), 7.0f / 13.0f)) << "column " << x;

    // In the tapers the shift is partial: column 460 moves by 19 * 10 / 35 = 5.43 rows.
    EXPECT_NE (result.getPixelAt (460, 860), face.getPixelAt (460, 860));
    EXPECT_NE (result.getPixelAt (460, 860), result.getPixelAt (700, 860));
}

TEST (LabelWarp, WritesNothingOutsideItsBand)
{
    const auto face = stripedPanel();
    const auto result = warped (face);

    // The first five points but one sit directly against the band, which spans columns 450 to 999
    // and rows 838 to 909; the others lie further out.
    for (const auto& [x, y] : { std::pair { 449, 870 }, { 1000, 870 }, { 1447, 900 }, { 700, 837 }, { 700, 910 }, { 700, 1000 }, { 0, 0 } })
        EXPECT_EQ (result.getPixelAt (x, y), face.getPixelAt (x, y)) << x << ", " << y;
}

TEST_F (PanelImages, WarpPutsTheStrengthRulesBelowTheKnob)
{
    // The knob's bounds end at panel row 862; the label's two rules (rows 860
    // and 861 of the picture) must appear at rows 879 and 880.
    const auto result = warped (*face);

    // These columns lie between 485 and 965, where the shift is a whole 19 rows: 860 + 19 = 879.
    // Nothing is blended there, so the colours can be compared exactly.
    for (const int x : { 520, 700, 930 })
    {
        EXPECT_EQ (result.getPixelAt (x, 879), face->getPixelAt (x, 860)) << x;
        EXPECT_EQ (result.getPixelAt (x, 880), face->getPixelAt (x, 861)) << x;
    }
}

namespace
{
// The flag says which layer must show the colour lit: faceAmber when true, faceBlue when false.
struct ColourCase
{
    const char* name;
    juce::Colour colour;
    bool warm;
};

// The unlit colour as the dimming describes it: a grey of luma-and-minimum
// lightness, tinted (0.89, 0.97, 1), carrying 15 % of the pixel's own colour.
juce::Colour expectedDim (juce::Colour c)
{
    // The minimum carries most of the weight, so saturated colours turn dark. Pure red has minimum
    // 0 and L = 0.2126 * 0.18 = 0.038, which leaves red at about 46 of 255.
    const float r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
    const float L = (0.2126f * r + 0.7152f * g + 0.0722f * b) * 0.18f + std::min ({ r, g, b }) * 0.82f;
    return juce::Colour::fromFloatRGBA (0.85f * 0.89f * L + 0.15f * r, 0.85f * 0.97f * L + 0.15f * g, 0.85f * L + 0.15f * b, 1.0f);
}

// The tolerance is in 8-bit steps per channel; alpha is not compared.
void expectNear (juce::Colour actual, juce::Colour expected, int tolerance, const char* what)
{
    EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << what;
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << what;
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << what;
}
}

TEST (LayerSplit, SortsEachPixelWarmOrCoolAndDimsIt)
{
    // A pixel is warm when red exceeds blue, whatever its green. The tie at 90 goes to the cool
    // side, and the two neighbours of the tie differ by a single step.
    const ColourCase cases[] = {
        { "black", juce::Colour (0, 0, 0), false },
        { "white", juce::Colour (255, 255, 255), false },
        { "grey with red equal to blue", juce::Colour (90, 120, 90), false },
        { "red one step above blue", juce::Colour (101, 80, 100), true },
        { "blue one step above red", juce::Colour (100, 80, 101), false },
        { "saturated red", juce::Colour (255, 0, 0), true },
        { "amber light", juce::Colour (240, 150, 40), true },
        { "cyan light", juce::Colour (40, 200, 250), false },
    };

    const int count = (int) std::size (cases);
    juce::Image faceDim (juce::Image::RGB, count, 1, false);

    for (int i = 0; i < count; ++i)
        faceDim.setPixelAt (i, 0, cases[i].colour);

    juce::Image faceAmber (juce::Image::ARGB, count, 1, true);
    // Has to be copied before deriveVariants runs, because that call dims faceDim in place and the
    // lit colours would be lost.
    auto faceBlue = faceDim.createCopy();
    panelPixels::deriveVariants (faceDim, faceAmber, faceBlue);

    for (int i = 0; i < count; ++i)
    {
        const auto& c = cases[i];
        const auto dim = faceDim.getPixelAt (i, 0);
        // One step of slack allows for rounding; the layers below are compared exactly, since they
        // must hold the very same bytes.
        expectNear (dim, expectedDim (c.colour), 1, c.name);

        if (c.warm)
        {
            EXPECT_EQ (faceAmber.getPixelAt (i, 0), c.colour) << c.name << ": lit with Strength";
            EXPECT_EQ (faceBlue.getPixelAt (i, 0), dim) << c.name << ": stays unlit with Expanse";
        }
        else
        {
            EXPECT_EQ (faceAmber.getPixelAt (i, 0).getAlpha(), 0) << c.name << ": not in the Strength layer";
            EXPECT_EQ (faceBlue.getPixelAt (i, 0), c.colour) << c.name << ": lit with Expanse";
        }
    }

    // Pixels 0 and 1 are black and white by their place in the table. White has L = 1 and dims to
    // about 231, 248, 255.
    EXPECT_EQ (faceDim.getPixelAt (0, 0), juce::Colour (0, 0, 0)) << "black stays black";
    EXPECT_GT (faceDim.getPixelAt (1, 0).getBlue(), faceDim.getPixelAt (1, 0).getRed()) << "white dims to a pale blue-white";
    EXPECT_EQ (faceDim.getPixelAt (1, 0).getBlue(), 255);
}

TEST (GlowAndLogo, KeyOnlyTheirWindowsFromRed)
{
    // A panel that is bright everywhere: only the glow window's pixels may enter the mask.
    juce::Image face (juce::Image::RGB, 1448, 1086, false);
    face.clear (face.getBounds(), juce::Colours::white);

    const auto mask = panelPixels::makeGlowMask (face);
    ASSERT_EQ (mask.getBounds(), juce::Rectangle<int> (0, 0, 222, 54));

    for (int y = 0; y < 54; ++y)
        for (int x = 0; x < 222; ++x)
        {
            // The window is 201 x 34 pixels, and the margin of 10 or 11 around it leaves the glow
            // room to spread.
            const bool inWindow = x >= 11 && x <= 211 && y >= 10 && y <= 43;
            ASSERT_EQ (mask.getPixelAt (x, y).getAlpha(), inWindow ? 255 : 0) << x << ", " << y;
        }

    juce::Image glow (juce::Image::ARGB, 222, 54, true);
    panelPixels::paintGlow (mask, glow);
    EXPECT_EQ (glow.getPixelAt (111, 27), juce::Colour (0xffacffff)) << "letters in solid pale cyan";

    // Six columns left of the window the mask is empty, so whatever shows here comes from the glow
    // alone.
    const auto halo = glow.getPixelAt (5, 27);
    EXPECT_GT (halo.getAlpha(), 0) << "the glow reaches out of the window";
    EXPECT_LT (halo.getAlpha(), 255);
    // A translucent pixel is stored premultiplied, so reading its colour back loses a few steps.
    EXPECT_NEAR (halo.getRed(), 0x00, 2) << "in sky blue";
    EXPECT_NEAR (halo.getGreen(), 0xbb, 4);
    EXPECT_NEAR (halo.getBlue(), 0xff, 2);

    // The logo's alpha: red 0.13 or less clear, 0.33 or more opaque, linear between.
    juce::Image lettering (juce::Image::RGB, 1448, 1086, false);
    lettering.clear (lettering.getBounds(), juce::Colour (0, 0, 0));
    // Red 33 is 0.129, just clear, and 85 is 0.333, just opaque. Red 59 is 0.231, giving (0.231 -
    // 0.13) / 0.2 * 255 = 129.
    const std::pair<juce::uint8, int> reds[] = { { 20, 0 }, { 33, 0 }, { 59, 129 }, { 85, 255 }, { 200, 255 } };

    // Panel pixel (419, 138) is the logo's top left corner, so entry i comes back at logo pixel
    // (i, 0).
    for (int i = 0; i < (int) std::size (reds); ++i)
        lettering.setPixelAt (419 + i, 138, juce::Colour (reds[i].first, 77, 140));

    const auto logo = panelPixels::makeLogo (lettering);
    ASSERT_EQ (logo.getBounds(), juce::Rectangle<int> (0, 0, 610, 54));

    for (int i = 0; i < (int) std::size (reds); ++i)
    {
        const auto c = logo.getPixelAt (i, 0);
        EXPECT_NEAR (c.getAlpha(), reds[i].second, 1) << "red " << (int) reds[i].first;

        // Only opaque pixels keep their exact colour; premultiplied storage rounds the translucent
        // one.
        if (c.getAlpha() == 255)
        {
            EXPECT_EQ (c, juce::Colour (reds[i].first, 77, 140)) << "the lettering keeps its colour";
        }
    }
}

TEST_F (PanelImages, GlowAndLogoCarryTheRealLettering)
{
    // Expanse: the word's letters are near white in the picture, the glow
    // window's corners are not lettering.
    const auto mask = panelPixels::makeGlowMask (*face);
    int opaque = 0;

    for (int y = 0; y < 54; ++y)
        for (int x = 0; x < 222; ++x)
            opaque += mask.getPixelAt (x, y).getAlpha() == 255 ? 1 : 0;

    EXPECT_GT (opaque, 300) << "the lettering is keyed";
    // Half of the 201 x 34 window is 3417 pixels; keying the pill as well would go past that.
    EXPECT_LT (opaque, 201 * 34 / 2) << "the pill behind it is not";

    // QUELOR: six letters separated by dark gaps.
    const auto logo = panelPixels::makeLogo (*face);
    // Letters are counted as runs of columns that hold at least one fully opaque pixel. Faint edge
    // pixels do not count, so they cannot join two neighbours.
    int letters = 0;
    bool inLetter = false;

    for (int x = 0; x < logo.getWidth(); ++x)
    {
        bool solid = false;

        for (int y = 0; y < logo.getHeight(); ++y)
            solid = solid || logo.getPixelAt (x, y).getAlpha() == 255;

        // inLetter still describes the previous column here; updating it first would leave the
        // count at zero.
        letters += solid && ! inLetter ? 1 : 0;
        inLetter = solid;
    }

    EXPECT_EQ (letters, 6);
}
