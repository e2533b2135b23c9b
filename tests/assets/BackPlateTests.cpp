// The About page draws x 8..1439, y 10..1075 of the back plate over black and
// puts light text on its centre band.

#include "PngFile.h"
#include "Regions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const PngFile& halo() { return committedAsset ("halo.png"); }

TEST (BackPlate, IsOpaqueOverItsExtentAndTransparentOutside)
{
    const auto opaque = [] (int x, int y)
    { return halo().alpha8 (x, y) == 255; };
    const auto clear = [] (int x, int y)
    { return halo().alpha8 (x, y) == 0; };
    EXPECT_EQ (shareOf ({ 17, 543, 1430, 543 }, opaque), 1.0);
    EXPECT_EQ (shareOf ({ 724, 16, 724, 1068 }, opaque), 1.0);
    EXPECT_EQ (shareOf ({ 0, 543, 14, 543 }, clear), 1.0);
    EXPECT_EQ (shareOf ({ 1433, 543, 1447, 543 }, clear), 1.0);
    EXPECT_EQ (shareOf ({ 724, 0, 724, 13 }, clear), 1.0);
    EXPECT_EQ (shareOf ({ 724, 1072, 724, 1085 }, clear), 1.0);
    // Curved corners: the corner squares of the visible area stay clear.
    for (const auto& corner : { PixelRect { 8, 10, 22, 22 }, PixelRect { 1425, 10, 1439, 22 }, PixelRect { 8, 1063, 22, 1075 }, PixelRect { 1425, 1063, 1439, 1075 } })
        EXPECT_GT (shareOf (corner, clear), 0.5);
    EXPECT_TRUE (clear (18, 17)) << "the very corner of the straight edges is cut off";
}

TEST (BackPlate, CentreBandIsDarkAndEvenForLightText)
{
    // Texts, links and logo stand within x 366..1082, y 141..963.
    const PixelRect band { 366, 141, 1082, 963 };
    EXPECT_EQ (shareOf (band, [] (int x, int y)
                        { return halo().luma (x, y) < 0.14f && halo().chroma (x, y) < 0.05f; }),
               1.0);
    double sum = 0.0, squares = 0.0, count = 0.0;
    for (int y = band.top; y <= band.bottom; ++y)
        for (int x = band.left; x <= band.right; ++x)
        {
            const double l = halo().luma (x, y);
            sum += l;
            squares += l * l;
            count += 1.0;
        }
    const double mean = sum / count;
    EXPECT_LT (mean, 0.08);
    EXPECT_LT (std::sqrt (squares / count - mean * mean), 0.015);
}

TEST (BackPlate, RingIsAmberLeftAndBelowAndCyanRight)
{
    const auto lit = [] (int x, int y)
    { return halo().chroma (x, y) > 0.08f && halo().alpha8 (x, y) == 255; };
    const auto warm = [&] (int x, int y)
    { return lit (x, y) && halo().red (x, y) > halo().blue (x, y); };
    const auto cool = [&] (int x, int y)
    { return lit (x, y) && halo().blue (x, y) >= halo().red (x, y); };
    struct Side
    {
        PixelRect region;
        bool warm;
    };
    for (const auto& side : { Side { { 20, 300, 200, 800 }, true }, Side { { 400, 990, 1050, 1068 }, true }, Side { { 1250, 300, 1428, 800 }, false } })
    {
        const auto& own = side.warm ? PixelTest (warm) : PixelTest (cool);
        const auto& other = side.warm ? PixelTest (cool) : PixelTest (warm);
        EXPECT_GT (shareOf (side.region, own), 0.01);
        EXPECT_EQ (shareOf (side.region, other), 0.0);
    }
}
}
