// The knob control crops x 227..1026, y 237..1036 out of both knob pictures,
// turns about the centre of that square, (627, 637), reveals the amber picture
// sector by sector over the unlit one and draws its pointer on the cap from
// 172 to 246.4 px out, ending at 165 degrees either side of the top.

#include "PngFile.h"
#include "Regions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
constexpr double centreX = 627.0, centreY = 637.0;
constexpr double degrees = 3.14159265358979323846 / 180.0;

const PngFile& neutral() { return committedAsset ("neutral.png"); }
const PngFile& amber() { return committedAsset ("amber.png"); }

// The pixel whose centre is nearest to the point at `radius` from the
// knob's centre, `angle` degrees clockwise from the top.
std::array<int, 2> pixelAt (double radius, double angle)
{
    return { static_cast<int> (std::floor (centreX + radius * std::sin (angle * degrees))),
             static_cast<int> (std::floor (centreY - radius * std::cos (angle * degrees))) };
}

double lumaAt (const PngFile& png, double radius, double angle)
{
    const auto p = pixelAt (radius, angle);
    return png.luma (p[0], p[1]);
}

// Mean luma of the unlit knob on a circle, over all angles.
double meanLumaOnCircle (double radius)
{
    double sum = 0.0;
    for (int step = 0; step < 720; ++step)
        sum += lumaAt (neutral(), radius, step * 0.5);
    return sum / 720.0;
}

TEST (Knob, IsCentredInTheCropSquareAndStaysInsideIt)
{
    for (const PngFile* png : { &neutral(), &amber() })
    {
        double weight = 0.0, sx = 0.0, sy = 0.0;
        for (int y = 0; y < png->height; ++y)
            for (int x = 0; x < png->width; ++x)
            {
                const int a = png->alpha8 (x, y);
                if (a == 0)
                    continue;
                EXPECT_TRUE (x >= 227 && x <= 1026 && y >= 237 && y <= 1036) << x << "," << y;
                weight += a;
                sx += a * (x + 0.5);
                sy += a * (y + 0.5);
            }
        EXPECT_NEAR (sx / weight, centreX, 0.25);
        EXPECT_NEAR (sy / weight, centreY, 0.25);
    }
}

TEST (Knob, DiscIsNearlyOpaqueAndBothPicturesShareItsAlpha)
{
    int checked = 0;
    for (int y = 237; y <= 1036; ++y)
        for (int x = 227; x <= 1026; ++x)
        {
            const double r = std::hypot (x + 0.5 - centreX, y + 0.5 - centreY);
            if (r <= 373.0)
            {
                ASSERT_EQ (neutral().alpha8 (x, y), 253) << x << "," << y;
                ++checked;
            }
            // Same alpha over the disc; beyond its edge only the lit
            // picture's glow adds any.
            if (r <= 374.5)
            {
                ASSERT_EQ (neutral().alpha8 (x, y), amber().alpha8 (x, y)) << x << "," << y;
            }
            ASSERT_GE (amber().alpha8 (x, y), neutral().alpha8 (x, y)) << x << "," << y;
            if (r >= 376.5)
            {
                ASSERT_EQ (neutral().alpha8 (x, y), 0) << x << "," << y;
            }
        }
    EXPECT_GT (checked, 430000);
    // The edge of the disc lies at radius 375 all the way round.
    for (int angle = 0; angle < 360; angle += 5)
    {
        const auto inside = pixelAt (373.5, angle), outside = pixelAt (376.5, angle);
        EXPECT_GT (neutral().alpha8 (inside[0], inside[1]), 200) << angle;
        EXPECT_LT (neutral().alpha8 (outside[0], outside[1]), 50) << angle;
    }
}

TEST (Knob, RingsLieAtTheirRadii)
{
    struct Ring
    {
        const char* name;
        double from, to;
        bool bright;
    };
    // Between the tick marks, from the cap outwards.
    const Ring rings[] = { { "cap", 20, 246.4, true }, { "groove", 250.5, 253.5, false }, { "cap rim", 259, 267, true }, { "inner dark ring", 275, 295, false }, { "tick ring", 299, 325, false }, { "outer dark ring", 329, 347, false }, { "bezel", 353, 369, true } };
    for (const auto& ring : rings)
        for (double r = ring.from; r <= ring.to; r += 1.0)
        {
            double sum = 0.0;
            for (int k = 0; k < 24; ++k)
                sum += lumaAt (neutral(), r, k * 15.0 + 7.5);
            const double mean = sum / 24.0;
            if (ring.bright)
                EXPECT_GT (mean, 0.2) << ring.name << " at " << r;
            else
                EXPECT_LT (mean, 0.08) << ring.name << " at " << r;
        }
    // The cap keeps its metal right out to 246.4 px, where the pointer ends,
    // and the dark groove follows.
    EXPECT_GT (meanLumaOnCircle (246.6), 0.7 * meanLumaOnCircle (230.0));
    EXPECT_LT (meanLumaOnCircle (252.0), 0.3 * meanLumaOnCircle (230.0));
}

TEST (Knob, TwentyFourTickMarksEveryFifteenDegreesFromTheTop)
{
    for (const PngFile* png : { &neutral(), &amber() })
        for (int k = 0; k < 24; ++k)
        {
            // The centre of brightness across the mark, on the tick ring.
            double weight = 0.0, sum = 0.0;
            for (double offset = -7.0; offset <= 7.0; offset += 0.25)
            {
                const double l = lumaAt (*png, 312.0, k * 15.0 + offset);
                weight += l;
                sum += l * offset;
            }
            EXPECT_NEAR (sum / weight, 0.0, 0.35) << "mark " << k;
            EXPECT_GT (lumaAt (*png, 312.0, k * 15.0), 3.0 * lumaAt (*png, 312.0, k * 15.0 + 7.5)) << "mark " << k;
        }
}

TEST (Knob, PointerEndPositionsFallOnTickMarks)
{
    // The pointer's angle is (2v - 1) x 165 degrees; at v = 0 and v = 1 its
    // outer end reaches 246.4 px, and the marks there run out from the
    // tick ring at the same angle.
    for (const double v : { 0.0, 1.0 })
    {
        const double angle = (v + v - 1.0) * 2.8797934 / degrees;
        for (double r = 304.0; r <= 320.0; r += 2.0)
            EXPECT_GT (lumaAt (neutral(), r, angle), 0.6) << "v " << v << " at " << r;
    }
}

TEST (Knob, AmberLightIsTheSameAllTheWayRound)
{
    // Mean colour of each 15-degree sector, each centred on a mark, per
    // ring: every sector must match the ring's average within 2 % (the
    // metal grain varies a little from sector to sector) or one 8-bit step.
    const double bands[][2] = { { 250, 255 }, { 255, 271 }, { 273, 297 }, { 297, 327 }, { 327, 349 }, { 349, 373 }, { 377, 394 } };
    for (const auto& band : bands)
    {
        std::vector<std::array<double, 4>> sectors (24, { 0, 0, 0, 0 });
        std::vector<double> counts (24, 0.0);
        for (int y = 237; y <= 1036; ++y)
            for (int x = 227; x <= 1026; ++x)
            {
                const double dx = x + 0.5 - centreX, dy = y + 0.5 - centreY;
                const double r = std::hypot (dx, dy);
                if (r < band[0] || r >= band[1])
                    continue;
                double angle = std::atan2 (dx, -dy) / degrees + 7.5;
                angle = std::fmod (angle + 360.0, 360.0);
                const auto sector = static_cast<size_t> (angle / 15.0) % 24;
                counts[sector] += 1.0;
                auto& s = sectors[sector];
                s[0] += amber().red (x, y);
                s[1] += amber().green (x, y);
                s[2] += amber().blue (x, y);
                s[3] += amber().alpha8 (x, y) / 255.0;
            }
        std::array<double, 4> average { 0, 0, 0, 0 };
        for (size_t k = 0; k < sectors.size(); ++k)
            for (size_t c = 0; c < 4; ++c)
            {
                sectors[k][c] /= counts[k];
                average[c] += sectors[k][c] / 24.0;
            }
        for (size_t k = 0; k < sectors.size(); ++k)
            for (size_t c = 0; c < 4; ++c)
                EXPECT_NEAR (sectors[k][c], average[c], std::max (0.02 * average[c], 1.0 / 255.0)) << "ring " << band[0] << " sector " << k << " channel " << c;
    }
}

TEST (Knob, AmberPictureIsLitAmberAndUnlitPictureIsNot)
{
    // On the rings around the cap the lit picture is amber (red well
    // above blue) and the unlit one a cool grey; the cap is a
    // little warmer in the lit picture.
    int warmer = 0, pixels = 0;
    for (int angle = 0; angle < 360; angle += 3)
    {
        for (const double r : { 263.0, 285.0, 312.0, 338.0, 361.0 })
        {
            const auto p = pixelAt (r, angle + 7.5);
            EXPECT_GT (amber().red (p[0], p[1]), amber().blue (p[0], p[1]) + 0.1f) << r << " " << angle;
            EXPECT_GE (neutral().blue (p[0], p[1]), neutral().red (p[0], p[1])) << r << " " << angle;
        }
        for (const double r : { 60.0, 150.0, 240.0 })
        {
            const auto p = pixelAt (r, angle);
            ++pixels;
            warmer += (amber().red (p[0], p[1]) - amber().blue (p[0], p[1])) > (neutral().red (p[0], p[1]) - neutral().blue (p[0], p[1])) ? 1 : 0;
        }
    }
    EXPECT_EQ (warmer, pixels);
    // A soft amber glow just outside the lit disc, gone before 397 px.
    EXPECT_GT (amber().alpha8 (pixelAt (380.0, 0.0)[0], pixelAt (380.0, 0.0)[1]), amber().alpha8 (pixelAt (390.0, 0.0)[0], pixelAt (390.0, 0.0)[1]));
    EXPECT_GT (amber().alpha8 (pixelAt (390.0, 0.0)[0], pixelAt (390.0, 0.0)[1]), 0);
    EXPECT_EQ (amber().alpha8 (pixelAt (398.0, 45.0)[0], pixelAt (398.0, 45.0)[1]), 0);
}

TEST (Knob, BothPicturesShareTheirGeometry)
{
    // The marks and ring edges sit on the same pixels: the bright marks of
    // the two pictures overlap almost entirely (intersection over union).
    const PixelRect ring { 227, 237, 1026, 1036 };
    const auto markIn = [] (const PngFile& png, int x, int y)
    {
        const double r = std::hypot (x + 0.5 - centreX, y + 0.5 - centreY);
        return r > 298.0 && r < 326.0 && png.luma (x, y) > 0.35f;
    };
    const double both = shareOf (ring, [&] (int x, int y)
                                 { return markIn (neutral(), x, y) && markIn (amber(), x, y); });
    const double either = shareOf (ring, [&] (int x, int y)
                                   { return markIn (neutral(), x, y) || markIn (amber(), x, y); });
    ASSERT_GT (either, 0.0);
    EXPECT_GT (both / either, 0.9);
}
}
