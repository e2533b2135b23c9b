// The front panel: the editor cuts the product name, keys the lamp legend,
// warps the label band and sorts lights into warm and cool layers by fixed
// rectangles and thresholds, so the picture must keep to them.

#include "PngFile.h"
#include "Regions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double degrees = 3.14159265358979323846 / 180.0;

const PngFile& face() { return committedAsset ("face.png"); }

// Plain panel surface within `area`: dark, nearly grey metal, with no edge
// between neighbouring pixels of the area sharper than the brushing itself.
PixelTest plainSurfaceIn (const PixelRect& area)
{
    return [area] (int x, int y)
    {
        const auto& p = face();
        const auto smoothTo = [&] (int nx, int ny)
        { return ! area.contains (nx, ny) || std::abs (p.luma (x, y) - p.luma (nx, ny)) < 0.03f; };
        return p.luma (x, y) < 0.16f && p.chroma (x, y) < 0.04f && smoothTo (x + 1, y) && smoothTo (x, y + 1);
    };
}

void expectPlain (const PixelRect& area) { EXPECT_EQ (shareOf (area, plainSurfaceIn (area)), 1.0); }

// Neutral light lettering (not coloured light).
bool lightLettering (int x, int y) { return face().luma (x, y) > 0.35f && face().chroma (x, y) < 0.12f; }

void expectWithin (const PixelRect& found, const PixelRect& allowed)
{
    EXPECT_GE (found.left, allowed.left);
    EXPECT_GE (found.top, allowed.top);
    EXPECT_LE (found.right, allowed.right);
    EXPECT_LE (found.bottom, allowed.bottom);
}

TEST (FacePanel, ProductNameIsSixLightLettersOnDarkGroundInsideLogoRectangle)
{
    const PixelRect logo { 419, 138, 1028, 191 };
    const PixelRect lettering { 428, 142, 1020, 186 };
    const auto letter = [] (int x, int y)
    { return face().red (x, y) >= 0.33f; };

    expectWithin (boundsOf (logo, letter), lettering);
    const auto sizes = groupSizes (logo, letter);
    ASSERT_EQ (sizes.size(), 6u);
    for (const int size : sizes)
        EXPECT_GT (size, 300) << "each capital has a solid light body";

    // "Nearly all" of the ground: at least 99.5 % of the pixels more than
    // two pixels away from any letter keep red below 0.13.
    std::vector<float> groundReds;
    for (int y = logo.top; y <= logo.bottom; ++y)
        for (int x = logo.left; x <= logo.right; ++x)
            if (shareOf ({ x - 2, y - 2, x + 2, y + 2 }, letter) == 0.0)
                groundReds.push_back (face().red (x, y));
    ASSERT_GT (groundReds.size(), 20000u);
    const auto dark = std::count_if (groundReds.begin(), groundReds.end(), [] (float r)
                                     { return r < 0.13f; });
    EXPECT_GE (static_cast<double> (dark) / static_cast<double> (groundReds.size()), 0.995);
    std::nth_element (groundReds.begin(), groundReds.begin() + static_cast<long> (groundReds.size() / 2), groundReds.end());
    EXPECT_LT (groundReds[groundReds.size() / 2], 0.10f);
}

TEST (FacePanel, LampLegendFillsGlowWindowAndRimStaysOutside)
{
    const PixelRect window { 624, 276, 824, 309 };
    const PixelRect legend { 630, 279, 820, 308 };
    // Red above 0.32 adds glow; only the legend may do so inside the window.
    expectWithin (boundsOf (window, [] (int x, int y)
                            { return face().red (x, y) > 0.32f; }),
                  legend);
    // Seven near-white letters reach full glow strength.
    const auto fullStrength = [] (int x, int y)
    { return face().red (x, y) >= 0.72f && face().blue (x, y) >= 0.72f; };
    EXPECT_EQ (countGroups (window, fullStrength, 15), 7);

    // The bright chrome rim runs around the window, about x 545..903 and
    // y 246..336, inside the switch's area x 529..919, y 241..346: across
    // the pill on its axis and on two columns beside the legend, the only
    // bright pixels are the rim's. (The waveform trace ends at x 541 and 907.)
    const auto rim = [] (int x, int y)
    { return face().luma (x, y) > 0.45f; };
    for (const int column : { 600, 850 })
    {
        EXPECT_NEAR (boundsOf ({ column, 241, column, 346 }, rim).top, 246, 2) << column;
        EXPECT_EQ (shareOf ({ column, 241, column, 346 }, [&] (int x, int y)
                            { return rim (x, y) && (y < 244 || (y > 256 && y < 326) || y > 338); }),
                   0.0)
            << column;
        EXPECT_GT (shareOf ({ column, 326, column, 338 }, rim), 0.0) << column;
    }
    for (const auto& side : { PixelRect { 541, 291, 623, 291 }, PixelRect { 825, 291, 905, 291 } })
    {
        const auto bright = boundsOf (side, rim);
        EXPECT_GE (bright.left, side.left == 541 ? 543 : 895);
        EXPECT_LE (bright.right, side.left == 541 ? 553 : 905);
    }
    EXPECT_EQ (shareOf (window, [&] (int x, int y)
                        { return ! legend.contains (x, y) && rim (x, y); }),
               0.0);
}

TEST (FacePanel, StretchedRowsAroundLabelHoldPlainSurfaceOnly)
{
    // Rows 838..847 and 878..909 of columns 450..999 are stretched and
    // squeezed when the label is lowered; every pixel must be plain.
    // The whole band down to row 910, which the warp also reads.
    expectPlain ({ 450, 838, 999, 847 });
    expectPlain ({ 450, 878, 999, 910 });
    // The label band outside the columns that move as a block.
    expectPlain ({ 450, 848, 484, 877 });
    expectPlain ({ 966, 848, 999, 877 });
}

TEST (FacePanel, StrengthLabelSitsBetweenTwoThinRules)
{
    const PixelRect band { 485, 848, 965, 877 };
    const PixelRect lettering { 600, 852, 845, 870 };
    const auto isRule = [] (int y)
    { return y == 860 || y == 861; };
    expectWithin (boundsOf (band, [&] (int x, int y)
                            { return lightLettering (x, y) && ! (isRule (y) && ! lettering.contains (x, y)); }),
                  lettering);
    EXPECT_EQ (countGroups (lettering, lightLettering, 20), 8);

    // The rules: bright on rows 860 and 861 from x 504 to 941 outside the
    // lettering, dark two rows above and below.
    for (const auto& side : { PixelRect { 504, 860, 584, 861 }, PixelRect { 862, 860, 941, 861 } })
    {
        EXPECT_EQ (shareOf (side, lightLettering), 1.0);
        EXPECT_EQ (shareOf ({ side.left, 857, side.right, 857 }, lightLettering), 0.0);
        EXPECT_EQ (shareOf ({ side.left, 864, side.right, 864 }, lightLettering), 0.0);
    }
    EXPECT_FALSE (lightLettering (502, 860));
    EXPECT_FALSE (lightLettering (943, 860));
}

TEST (FacePanel, MakersLogoStartsBelowTheWarpedRows)
{
    struct Part
    {
        PixelRect within;
        int pieces;
    };
    // Four slanted bars, the maker's name and, smaller, AUDIO.
    const Part parts[] = { { { 685, 914, 765, 948 }, 4 }, { { 602, 966, 842, 981 }, 8 }, { { 600, 994, 848, 1004 }, 5 } };
    for (const auto& part : parts)
    {
        const PixelRect search { part.within.left - 20, part.within.top - 6, part.within.right + 20, part.within.bottom + 6 };
        expectWithin (boundsOf (search, lightLettering), part.within);
        EXPECT_EQ (countGroups (part.within, lightLettering, 5), part.pieces);
    }
}

TEST (FacePanel, AboutLinkCornerIsPlainSurface)
{
    expectPlain ({ 24, 998, 176, 1068 });
}

TEST (FacePanel, PicturedKnobTicksLieUnderTheKnobControl)
{
    // The control's disc, radius 205 about (724.0, 643.1), covers the
    // pictured knob; its tick marks run every 15 degrees from the top.
    for (int k = 0; k < 24; ++k)
    {
        const double a = k * 15.0 * degrees;
        const double midway = a + 7.5 * degrees;
        const double r = 160.0;
        EXPECT_GT (face().luma (static_cast<int> (724.0 + r * std::sin (a)), static_cast<int> (643.1 - r * std::cos (a))), 0.4f) << k;
        EXPECT_LT (face().luma (static_cast<int> (724.0 + r * std::sin (midway)), static_cast<int> (643.1 - r * std::cos (midway))), 0.1f) << k;
    }
}

TEST (FacePanel, OuterMarginIsNearBlackAndBevelIsBright)
{
    const PixelRect margins[] = { { 0, 100, 5, 985 }, { 1442, 100, 1447, 985 }, { 100, 0, 1347, 5 }, { 100, 1080, 1347, 1085 } };
    for (const auto& margin : margins)
        EXPECT_EQ (shareOf (margin, [] (int x, int y)
                            { return face().luma (x, y) < 0.04f; }),
                   1.0);
    const PixelRect bevels[] = { { 8, 100, 14, 985 }, { 1433, 100, 1439, 985 }, { 100, 8, 1347, 14 }, { 100, 1071, 1347, 1077 } };
    for (const auto& bevel : bevels)
    {
        // Every line across the bevel has a bright crest.
        const bool vertical = bevel.right - bevel.left < 10;
        const int count = vertical ? bevel.bottom - bevel.top + 1 : bevel.right - bevel.left + 1;
        for (int i = 0; i < count; i += 37)
        {
            const PixelRect across = vertical ? PixelRect { bevel.left, bevel.top + i, bevel.right, bevel.top + i } : PixelRect { bevel.left + i, bevel.top, bevel.left + i, bevel.bottom };
            EXPECT_GT (shareOf (across, [] (int x, int y)
                                { return face().luma (x, y) > 0.25f; }),
                       0.0);
        }
    }
}

// Strength fades in the pixels with red above blue; Expanse fades in the
// rest. Every lit pixel in a region of one kind of light must be sorted to
// that light. "Lit" means clearly coloured and brighter than bare metal.
struct LightCase
{
    const char* name;
    PixelRect region;
    bool warm;
};

class FaceLight : public testing::TestWithParam<LightCase>
{
};

TEST_P (FaceLight, LitPixelsFollowTheirLayer)
{
    const auto& c = GetParam();
    const auto lit = [] (int x, int y)
    { return face().chroma (x, y) > 0.08f && std::max (face().red (x, y), face().blue (x, y)) > 0.2f; };
    ASSERT_GT (shareOf (c.region, lit), 0.01) << "the region shows its light";
    const auto misfiled = [&] (int x, int y)
    { return lit (x, y) && (face().red (x, y) > face().blue (x, y)) != c.warm; };
    EXPECT_EQ (shareOf (c.region, misfiled), 0.0);
}

INSTANTIATE_TEST_SUITE_P (Panel,
                          FaceLight,
                          testing::Values (LightCase { "RingLeft", { 60, 420, 260, 800 }, true },
                                           LightCase { "RingBottom", { 400, 980, 1050, 1068 }, true },
                                           LightCase { "RingRight", { 1190, 420, 1390, 800 }, false },
                                           LightCase { "RingTop", { 450, 20, 1000, 120 }, false },
                                           LightCase { "RaysBelowLamp", { 560, 345, 890, 410 }, true },
                                           LightCase { "WaveformLeft", { 230, 220, 530, 360 }, false },
                                           LightCase { "WaveformRight", { 918, 220, 1218, 360 }, false },
                                           LightCase { "LampRimAndGlass", { 529, 241, 919, 336 }, false },
                                           LightCase { "KnobHaloLeft", { 495, 560, 518, 720 }, true },
                                           LightCase { "KnobHaloRight", { 930, 560, 953, 720 }, false }),
                          [] (const auto& testCase)
                          { return std::string (testCase.param.name); });
}
