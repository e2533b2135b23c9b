// The front panel: the editor cuts the product name, keys the lamp legend,
// warps the label band and lays its controls over fixed rectangles, so the
// picture must keep to them. The rectangles are the editor's own.

#include "PngFile.h"
#include "Regions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
namespace geometry = panelGeometry;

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
    const PixelRect logo = pixelsOf (geometry::logo);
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
            if (shareOf ({ x - 2, y - 2, x + 2, y + 2 }, letter) <= 0.0)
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
    const PixelRect glow = pixelsOf (geometry::glow);
    const PixelRect window { glow.left + geometry::glowKeyed.x,
                             glow.top + geometry::glowKeyed.y,
                             glow.left + geometry::glowKeyed.right() - 1,
                             glow.top + geometry::glowKeyed.bottom() - 1 };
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
    // y 246..336, inside the switch's area: across the pill on its axis and
    // on two columns beside the legend, the only bright pixels are the rim's.
    // (The waveform starts outside x 541..907.)
    const PixelRect lamp = pixelsCentredIn (geometry::windowToPanel (geometry::lamp));
    const auto rim = [] (int x, int y)
    { return face().luma (x, y) > 0.45f; };
    for (const int column : { 600, 850 })
    {
        const PixelRect across { column, lamp.top, column, lamp.bottom };
        EXPECT_NEAR (boundsOf (across, rim).top, 246, 2) << column;
        EXPECT_EQ (shareOf (across, [&] (int x, int y)
                            { return rim (x, y) && (y < 244 || (y > 256 && y < 326) || y > 338); }),
                   0.0)
            << column;
        EXPECT_GT (shareOf ({ column, 326, column, 338 }, rim), 0.0) << column;
    }
    for (const auto& side : { PixelRect { 541, 291, window.left - 1, 291 }, PixelRect { window.right + 1, 291, 905, 291 } })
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
    // squeezed when the label is lowered; every pixel must be plain, down
    // to row 910, which the warp also reads.
    const PixelRect band = pixelsOf (geometry::labelBand);
    const PixelRect moved = pixelsOf (geometry::labelMoved);
    expectPlain ({ band.left, band.top, band.right, moved.top - 1 });
    expectPlain ({ band.left, moved.bottom + 1, band.right, band.bottom + 1 });
    // The label band outside the columns that move as a block.
    expectPlain ({ band.left, moved.top, moved.left - 1, moved.bottom });
    expectPlain ({ moved.right + 1, moved.top, band.right, moved.bottom });
}

TEST (FacePanel, StrengthLabelSitsBetweenTwoThinRules)
{
    const PixelRect band = pixelsOf (geometry::labelMoved);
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
        const auto found = boundsOf (search, lightLettering);
        expectWithin (found, part.within);
        EXPECT_GT (found.top, pixelsOf (geometry::labelBand).bottom + 1);
        EXPECT_EQ (countGroups (part.within, lightLettering, 5), part.pieces);
    }
}

TEST (FacePanel, AboutLinkCornerIsPlainSurface)
{
    // Every pixel the link's area covers at least half of, down to its
    // corner next to the bevel's curve.
    expectPlain (pixelsCentredIn (geometry::windowToPanel (geometry::aboutLink)));
}

// The knob control's disc, in panel pixels: its centre, and its radius
// worked out from the unlit knob picture (the disc's edge there, scaled as
// the control scales the picture's 800-pixel crop square onto its area).
struct Disc
{
    double x, y, radius;
};

Disc knobControlDisc()
{
    const auto area = geometry::windowToPanel (geometry::dial);
    const auto& knob = committedAsset ("neutral.png");
    // Half the disc's widest opaque row, in knob-canvas pixels.
    double widest = 0.0;
    for (int y = 237; y < 237 + 800; ++y)
    {
        double coverage = 0.0;
        for (int x = 227; x < 227 + 800; ++x)
            coverage += knob.alpha8 (x, y) / 253.0;
        widest = std::max (widest, coverage);
    }
    const auto centre = centreOf (area);
    return { centre.x, centre.y, 0.5 * widest * static_cast<double> (area.width) / 800.0 };
}

double lumaAround (const Disc& disc, double radius, double angle)
{
    return face().luma (static_cast<int> (std::floor (disc.x + radius * std::sin (angle * degrees))),
                        static_cast<int> (std::floor (disc.y - radius * std::cos (angle * degrees))));
}

TEST (FacePanel, PicturedKnobMatchesTheKnobControlsDisc)
{
    const Disc disc = knobControlDisc();
    EXPECT_NEAR (disc.radius, 205.0, 2.0) << "the control's disc as it covers the panel";

    // Out from the centre, the pictured knob ends where the panel begins:
    // along the directions of its upper two thirds (clear of the flares
    // where the ring passes behind it, and of its foot, which sinks into
    // shadow above the label), the bezel's bright band gives way to the
    // dark edge of the disc at the disc's radius.
    for (int angle = -114; angle <= 114; angle += 3)
    {
        double edge = 195.0;
        while (edge < 240.0 && lumaAround (disc, edge, angle) > 0.15)
            edge += 0.25;
        EXPECT_NEAR (edge, disc.radius, 3.0) << angle << " degrees";
    }
}

TEST (FacePanel, PicturedKnobHasItsBrightBezelAtRadiusTwoHundred)
{
    // The bright bezel between the dark ring round the ticks and the edge:
    // in each direction of the knob's upper three quarters, the middle of
    // the light above the dark ring's level, weighted by it.
    const Disc disc = knobControlDisc();
    double sum = 0.0;
    int count = 0;
    for (int angle = -135; angle <= 135; angle += 3)
    {
        double weight = 0.0, moment = 0.0, brightest = 0.0;
        for (double r = 185.0; r <= 205.0; r += 0.25)
        {
            const double l = lumaAround (disc, r, angle);
            brightest = std::max (brightest, l);
            weight += std::max (0.0, l - 0.1);
            moment += std::max (0.0, l - 0.1) * r;
        }
        EXPECT_GT (brightest, 0.4) << angle << " degrees";
        ASSERT_GT (weight, 0.0) << angle << " degrees";
        EXPECT_NEAR (moment / weight, 200.0, 6.0) << angle << " degrees";
        sum += moment / weight;
        ++count;
    }
    // About 200, inside the disc's edge at 205.
    EXPECT_NEAR (sum / count, 200.0, 4.5);
}

TEST (FacePanel, PicturedKnobTicksLieUnderTheKnobControl)
{
    // Tick marks every 15 degrees from the top, on the tick ring at radii
    // of about 168 to 184.
    const Disc disc = knobControlDisc();
    for (int k = 0; k < 24; ++k)
    {
        // Its foot, in shadow, shows the marks less.
        const double a = k * 15.0;
        const float bright = (k >= 9 && k <= 15) ? 0.25f : 0.4f;
        EXPECT_GT (lumaAround (disc, 172.0, a), bright) << k;
        EXPECT_LT (lumaAround (disc, 172.0, a + 7.5), 0.1f) << k;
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

// Where a row crosses from the near-black margin onto the bevel, to a tenth
// of a pixel: the point where the luma passes half way from the margin to
// the bevel's crest, counted in from the edge the row starts at.
double bevelStart (int row, bool fromLeft)
{
    const auto lumaAt = [&] (int i)
    { return face().luma (fromLeft ? i : face().width - 1 - i, row); };
    const double margin = lumaAt (2);
    int first = 3;
    while (lumaAt (first) < 0.1f)
        ++first;
    double crest = 0.0;
    for (int i = first; i < first + 4; ++i)
        crest = std::max (crest, static_cast<double> (lumaAt (i)));
    const double half = 0.5 * (margin + crest);
    int i = first;
    while (lumaAt (i) < half)
        ++i;
    const double below = lumaAt (i - 1), above = lumaAt (i);
    return (i - 0.5) + (half - below) / (above - below);
}

TEST (FacePanel, BevelCornersCurveOnARadiusOfAboutThirty)
{
    // Rows through each corner: `b` rows in from the top or bottom edge's
    // line the outline lies `a` pixels further in than along the side; a
    // circle of radius R touching both edges passes there when
    // R = a + b + sqrt(2ab).
    for (const bool top : { true, false })
        for (const bool left : { true, false })
        {
            const double edge = bevelStart (543, left);
            EXPECT_NEAR (edge, 8.0, 0.6);
            std::vector<double> radii;
            for (int b = 5; b <= 20; ++b)
            {
                const int row = top ? static_cast<int> (edge) + b : face().height - 1 - static_cast<int> (edge) - b;
                const double a = bevelStart (row, left) - edge;
                const double along = b + 0.5 - (edge - static_cast<int> (edge));
                if (a > 1.5)
                    radii.push_back (a + along + std::sqrt (2.0 * a * along));
            }
            ASSERT_GE (radii.size(), 10u);
            std::nth_element (radii.begin(), radii.begin() + static_cast<long> (radii.size() / 2), radii.end());
            EXPECT_NEAR (radii[radii.size() / 2], 30.0, 2.0) << (top ? "top " : "bottom ") << (left ? "left" : "right");
        }
}
}
