// The front panel's lights. The editor lights every pixel with red above
// blue with Strength and the rest with Expanse, so each light must keep to
// its side of that test; and the lights must sit where they are described:
// one ring around the centre, amber on the left and along the bottom, cyan
// on the right and at the top; a waveform on both sides of the lamp; amber
// rays below the lamp.

#include "PngFile.h"
#include "Regions.h"
#include "RingTrace.h"
#include "engine/ExactlyEqual.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
namespace geometry = panelGeometry;

const PngFile& face() { return committedAsset ("face.png"); }

bool warm (int x, int y) { return face().red (x, y) > face().blue (x, y); }

// Clearly coloured and brighter than bare metal.
bool lit (int x, int y) { return face().chroma (x, y) > 0.08f && std::max (face().red (x, y), face().blue (x, y)) > 0.2f; }

const PanelPoint knobCentre = centreOf (geometry::windowToPanel (geometry::dial));
constexpr double knobDisc = 205.0;

// The ring as found from the panel's centre, every quarter of a degree,
// above the label's stretched rows and outside the knob (the knob control
// covers whatever lies behind it).
const RingTrace& ring()
{
    static const RingTrace trace = traceRing (face(), 0.5 * geometry::panelWidth, 0.5 * geometry::panelHeight, 1440, 24, [] (int x, int y)
                                              { return y < geometry::labelBand.y && std::hypot (x + 0.5 - knobCentre.x, y + 0.5 - knobCentre.y) > knobDisc + 2.0; });
    return trace;
}

TEST (FaceRing, IsOneEllipseAroundTheCentreThatPassesBehindTheKnob)
{
    const auto& trace = ring();
    const auto& e = trace.ellipse;
    EXPECT_LT (trace.rmsOffset, 1.5) << "the core follows one ellipse";
    EXPECT_NEAR (e.centreX, 0.5 * geometry::panelWidth, 3.0) << "centred across the panel";
    EXPECT_LT (e.distance (0.5 * geometry::panelWidth, 0.5 * geometry::panelHeight), -150.0) << "around the panel's centre";
    EXPECT_GT (e.halfWidth, 500.0);
    EXPECT_GT (e.halfHeight, 300.0);

    // Unseen along one run of directions round straight down, where it
    // passes behind the knob: its lowest point lies inside the knob's disc,
    // and at both ends of the run its core reaches the disc's rim.
    ASSERT_FALSE (trace.unseen.empty());
    for (const double angle : trace.unseen)
        EXPECT_LT (std::abs (angle + 90.0), 60.0) << angle;
    const double runWidth = trace.unseen.back() - trace.unseen.front();
    EXPECT_NEAR (runWidth, 0.25 * static_cast<double> (trace.unseen.size() - 1), 1e-6) << "one run";
    EXPECT_LT (std::hypot (e.centreX - knobCentre.x, e.centreY + e.halfHeight - knobCentre.y), knobDisc);
    for (const bool left : { true, false })
    {
        // The core next to the run on each side.
        const double beside = left ? trace.unseen.front() - 0.25 : trace.unseen.back() + 0.25;
        const auto found = std::find_if (trace.core.begin(), trace.core.end(), [&] (const RingCore& c)
                                         { return std::abs (c.angle - beside) < 1e-6; });
        ASSERT_NE (found, trace.core.end());
        EXPECT_NEAR (std::hypot (found->x + 0.5 - knobCentre.x, found->y + 0.5 - knobCentre.y), knobDisc, 14.0) << (left ? "left" : "right");
    }
}

TEST (FaceRing, StaysClearOfTheProductNameAndTheLabelAndLogoBelowTheKnob)
{
    const PixelRect logo = pixelsOf (geometry::logo);
    const PixelRect band = pixelsOf (geometry::labelBand);
    for (const auto& c : ring().core)
    {
        EXPECT_FALSE (logo.contains (c.x, c.y)) << c.x << "," << c.y;
        EXPECT_LT (c.y, band.top - 40) << c.x << "," << c.y;
    }
    // Above the product name, at the top.
    const auto top = std::min_element (ring().core.begin(), ring().core.end(), [] (const RingCore& a, const RingCore& b)
                                       { return a.y < b.y; });
    EXPECT_LT (top->y, logo.top - 40);
}

TEST (FaceRing, AmberOnTheLeftAndAlongTheBottomCyanOnTheRightAndAtTheTop)
{
    // Along each ray, the ring's own pixels: 45 pixels either side of its
    // core, leaving out the product name's rectangle (warm-white lettering
    // that brightens with Strength). On the cyan side every one of them must
    // be cool, so none lights with Strength; on the amber side every lit one
    // must be warm.
    int amberRays = 0, cyanRays = 0;
    const double originX = 0.5 * geometry::panelWidth, originY = 0.5 * geometry::panelHeight;
    const PixelRect inner { 20, 20, geometry::panelWidth - 21, geometry::panelHeight - 21 };
    const PixelRect lettering = pixelsOf (geometry::logo);
    for (const auto& c : ring().core)
    {
        const RingSide side = sideFacing (ring().ellipse.facing (c.x + 0.5, c.y + 0.5));
        if (side == RingSide::handOver)
            continue;
        (side == RingSide::amber ? amberRays : cyanRays) += 1;
        if (side == RingSide::amber)
        {
            EXPECT_TRUE (warm (c.x, c.y)) << "core at " << c.x << "," << c.y;
        }
        int misfiled = 0;
        for (const auto& [x, y] : pixelsAlong (originX, originY, c.angle, c.along - 45.0, c.along + 45.0))
            if (inner.contains (x, y) && ! lettering.contains (x, y) && (side == RingSide::cyan ? warm (x, y) : lit (x, y) && ! warm (x, y)))
                ++misfiled;
        EXPECT_EQ (misfiled, 0) << (side == RingSide::amber ? "amber" : "cyan") << " side, ray at " << c.angle << " degrees";
    }
    // Both sides are long stretches of the ring.
    EXPECT_GT (amberRays, 300);
    EXPECT_GT (cyanRays, 400);

    // Left and right, top and (as far as it shows) bottom.
    const auto sideAt = [] (double facing)
    {
        const auto away = [&] (const RingCore& c)
        { return std::abs (std::remainder (ring().ellipse.facing (c.x + 0.5, c.y + 0.5) - facing, 360.0)); };
        const auto nearest = std::min_element (ring().core.begin(), ring().core.end(), [&] (const RingCore& a, const RingCore& b)
                                               { return away (a) < away (b); });
        return warm (nearest->x, nearest->y);
    };
    EXPECT_TRUE (sideAt (180.0)) << "left";
    EXPECT_TRUE (sideAt (-75.0)) << "bottom";
    EXPECT_FALSE (sideAt (0.0)) << "right";
    EXPECT_FALSE (sideAt (90.0)) << "top";
}

TEST (FaceRing, BrightAccentsWhereItMeetsTheKnob)
{
    // The median brightness of the ring's core, and the brightest pixel
    // within 20 pixels of where it passes behind the knob on each side.
    std::vector<float> cores;
    for (const auto& c : ring().core)
        cores.push_back (face().luma (c.x, c.y));
    std::nth_element (cores.begin(), cores.begin() + static_cast<long> (cores.size() / 2), cores.end());
    const float median = cores[cores.size() / 2];
    for (const double beside : { ring().unseen.front() - 0.25, ring().unseen.back() + 0.25 })
    {
        const auto end = *std::find_if (ring().core.begin(), ring().core.end(), [&] (const RingCore& c)
                                        { return std::abs (c.angle - beside) < 1e-6; });
        float brightest = 0.0f;
        for (int y = end.y - 20; y <= end.y + 20; ++y)
            for (int x = end.x - 20; x <= end.x + 20; ++x)
                brightest = std::max (brightest, face().luma (x, y));
        EXPECT_GT (brightest, std::min (0.98f, median + 0.15f)) << beside;
    }
}

PixelRect lampArea() { return pixelsTouchedBy (geometry::windowToPanel (geometry::lamp)); }

bool waveformLit (int x, int y) { return face().chroma (x, y) > 0.25f && face().luma (x, y) > 0.25f; }

// Where the ring's core crosses row y on the left.
double ringOnTheLeft (int y)
{
    const auto& e = ring().ellipse;
    const double v = (y + 0.5 - e.centreY) / e.halfHeight;
    return e.centreX - e.halfWidth * std::sqrt (std::max (0.0, 1.0 - v * v));
}

// The waveform's columns on the left of the lamp: from 15 pixels beyond its
// outermost lit column (for its glow), but no nearer than 55 pixels to the
// ring's core, to the lamp's area. The right side mirrors them.
PixelRect leftOfLamp (int y)
{
    static const int outermost = []()
    {
        const PixelRect lamp = lampArea();
        int left = lamp.left;
        for (int row = lamp.top; row <= lamp.bottom; ++row)
        {
            const auto lit = boundsOf ({ static_cast<int> (ringOnTheLeft (row)) + 25, row, lamp.left - 1, row }, waveformLit);
            left = std::min (left, lit.left);
        }
        return left;
    }();
    const int clearOfRing = static_cast<int> (std::ceil (ringOnTheLeft (y) + 55.0));
    return { std::max (outermost - 15, clearOfRing), y, lampArea().left - 1, y };
}

int mirrored (int x) { return geometry::panelWidth - 1 - x; }

TEST (FaceWaveform, EveryPixelIsCoolAndTheLightStaysWithinTheLampsRows)
{
    // Cool throughout the lamp's rows and 30 rows above and below, where
    // its glow fades out; and its light all within the lamp's rows, looked
    // for from the product name down to the rays.
    const PixelRect lamp = lampArea();
    long lightPixels = 0;
    for (int y = 150; y <= 400; ++y)
    {
        const PixelRect left = leftOfLamp (y);
        const bool nearLamp = y >= lamp.top - 30 && y <= lamp.bottom + 30;
        for (int x = left.left; x <= left.right; ++x)
            for (const int column : { x, mirrored (x) })
            {
                if (nearLamp)
                {
                    EXPECT_FALSE (warm (column, y)) << column << "," << y;
                }
                if (waveformLit (column, y))
                {
                    ++lightPixels;
                    EXPECT_TRUE (y >= lamp.top && y <= lamp.bottom) << column << "," << y;
                }
            }
    }
    EXPECT_GT (lightPixels, 8000);
}

TEST (FaceWaveform, MirrorsAboutTheLamp)
{
    long both = 0, either = 0;
    for (int y = lampArea().top; y <= lampArea().bottom; ++y)
    {
        const PixelRect left = leftOfLamp (y);
        for (int x = left.left; x <= left.right; ++x)
        {
            const bool a = waveformLit (x, y), b = waveformLit (mirrored (x), y);
            both += a && b ? 1 : 0;
            either += a || b ? 1 : 0;
        }
    }
    ASSERT_GT (either, 0);
    EXPECT_GT (static_cast<double> (both) / static_cast<double> (either), 0.9);
}

TEST (FaceWaveform, PeaksAreIrregularAndDecayMoreSlowlyThanTheyRise)
{
    // The height of the lit shape in each column, from the lamp outwards.
    const PixelRect lamp = lampArea();
    const int axis = (lamp.top + lamp.bottom) / 2;
    std::vector<int> heights;
    for (int x = lamp.left - 1; x >= leftOfLamp (axis).left; --x)
    {
        const auto lit = boundsOf ({ x, lamp.top, x, lamp.bottom }, waveformLit);
        heights.push_back (lit.left > lit.right ? 0 : lit.bottom - lit.top + 1);
    }
    // Smoothed over 5 columns, then its peaks: the highest column within
    // 12 on either side, standing at least 12 px above the lowest point
    // between it and the next peak outwards.
    std::vector<double> smooth (heights.size(), 0.0);
    for (size_t i = 2; i + 2 < heights.size(); ++i)
        smooth[i] = (heights[i - 2] + heights[i - 1] + heights[i] + heights[i + 1] + heights[i + 2]) / 5.0;
    std::vector<size_t> peaks;
    for (size_t i = 12; i + 12 < smooth.size(); ++i)
    {
        bool highest = true;
        for (size_t j = i - 12; j <= i + 12; ++j)
            highest = highest && (smooth[j] < smooth[i] || (quelor::exactlyEqual (smooth[j], smooth[i]) && j >= i));
        if (highest)
            peaks.push_back (i);
    }
    ASSERT_GE (peaks.size(), 3u) << "several beats";

    std::vector<double> levels, gaps;
    for (size_t k = 0; k < peaks.size(); ++k)
    {
        const size_t p = peaks[k];
        levels.push_back (smooth[p]);
        if (k > 0)
            gaps.push_back (static_cast<double> (p - peaks[k - 1]));
        // Towards the lamp (earlier) it rises within a few columns; outwards
        // (later) it takes longer to fall half way to the level around it.
        const auto lowest = [&] (size_t from, size_t to)
        { return *std::min_element (smooth.begin() + static_cast<long> (from), smooth.begin() + static_cast<long> (to)); };
        const double around = std::max (lowest (p >= 30 ? p - 30 : 0, p + 1), lowest (p, std::min (smooth.size(), p + 31)));
        const double half = 0.5 * (smooth[p] + around);
        size_t rise = 0, fall = 0;
        while (rise < p && smooth[p - rise] > half)
            ++rise;
        while (p + fall < smooth.size() && smooth[p + fall] > half)
            ++fall;
        EXPECT_GT (fall, rise) << "peak " << k << " at column " << p;
    }
    const auto spread = [] (const std::vector<double>& values)
    { return *std::max_element (values.begin(), values.end()) / *std::min_element (values.begin(), values.end()); };
    EXPECT_GT (spread (levels), 1.1) << "peaks of different heights";
    EXPECT_GT (spread (gaps), 1.2) << "not evenly spaced";
}

// Every lit pixel in a region of one kind of light must be sorted to that
// light.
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
    ASSERT_GT (shareOf (c.region, lit), 0.01) << "the region shows its light";
    const auto misfiled = [&] (int x, int y)
    { return lit (x, y) && warm (x, y) != c.warm; };
    EXPECT_EQ (shareOf (c.region, misfiled), 0.0);
}

// The rays fan out below the pill, whose rim runs down to row 336.
INSTANTIATE_TEST_SUITE_P (Panel,
                          FaceLight,
                          testing::Values (LightCase { "RaysBelowLamp", { 560, 345, 890, 410 }, true },
                                           LightCase { "LampRimAndGlass", { lampArea().left, lampArea().top, lampArea().right, 336 }, false }),
                          [] (const auto& testCase)
                          { return std::string (testCase.param.name); });
}
