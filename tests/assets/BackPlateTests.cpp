// The About page draws x 8..1439, y 10..1075 of the back plate over black and
// puts light text on its centre band.

#include "PngFile.h"
#include "Regions.h"
#include "RingTrace.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
namespace geometry = panelGeometry;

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
    // Curved corners: the corner squares of the shown area stay clear.
    const PixelRect shown = pixelsOf (geometry::backPlateShown);
    for (const auto& corner : { PixelRect { shown.left, shown.top, shown.left + 14, shown.top + 12 },
                                PixelRect { shown.right - 14, shown.top, shown.right, shown.top + 12 },
                                PixelRect { shown.left, shown.bottom - 12, shown.left + 14, shown.bottom },
                                PixelRect { shown.right - 14, shown.bottom - 12, shown.right, shown.bottom } })
        EXPECT_GT (shareOf (corner, clear), 0.5);
    EXPECT_TRUE (clear (18, 17)) << "the very corner of the straight edges is cut off";
}

// Where the About page's texts, links and logo stand on the plate: texts on
// rows 141 to 849, centred and no wider than the two web links' buttons
// (the widest, the credit line, spans about x 444 to 1004); the links at
// x 437 to 1011, rows 486 to 653; the logo at x 366 to 1082, rows 220 to
// 285; "Return to controls" at x 538 to 907, rows 893 to 963.
const PixelRect textAreas[] = { { 437, 141, 1011, 849 }, { 366, 220, 1082, 285 }, { 538, 893, 907, 963 } };

TEST (BackPlate, CentreBandIsDarkAndEvenForLightText)
{
    double sum = 0.0, squares = 0.0, count = 0.0;
    for (const auto& area : textAreas)
    {
        EXPECT_EQ (shareOf (area, [] (int x, int y)
                            { return halo().luma (x, y) < 0.14f && halo().chroma (x, y) < 0.05f; }),
                   1.0);
        for (int y = area.top; y <= area.bottom; ++y)
            for (int x = area.left; x <= area.right; ++x)
            {
                const double l = halo().luma (x, y);
                sum += l;
                squares += l * l;
                count += 1.0;
            }
    }
    const double mean = sum / count;
    EXPECT_LT (mean, 0.08);
    EXPECT_LT (std::sqrt (squares / count - mean * mean), 0.015);
}

TEST (BackPlate, RingIsOneEllipseAroundTheCentreAmberLeftAndBelowCyanRightAndAbove)
{
    // Looked for on the plate's face, 14 pixels and more inside its outline,
    // clear of its bevel.
    const auto trace = traceRing (halo(), 0.5 * geometry::panelWidth, 0.5 * geometry::panelHeight, 1440, 16, [] (int x, int y)
                                  {
                                      for (const auto& [dx, dy] : { std::pair { 14, 0 }, { -14, 0 }, { 0, 14 }, { 0, -14 }, { 10, 10 }, { 10, -10 }, { -10, 10 }, { -10, -10 } })
                                          if (halo().alpha8 (x + dx, y + dy) != 255)
                                              return false;
                                      return true; });
    EXPECT_TRUE (trace.unseen.empty()) << trace.unseen.size() << " directions";
    EXPECT_LT (trace.rmsOffset, 1.5);
    // Around the texts: every corner of their areas well inside it.
    for (const auto& area : textAreas)
        for (const auto& [x, y] : { std::pair { area.left, area.top }, { area.right, area.top }, { area.left, area.bottom }, { area.right, area.bottom } })
            EXPECT_LT (trace.ellipse.distance (x + 0.5, y + 0.5), -40.0) << x << "," << y;

    // Along each ray, 40 pixels either side of the core: every lit pixel
    // warm on the amber side and cool on the cyan side.
    const PixelRect picture { 0, 0, geometry::panelWidth - 1, geometry::panelHeight - 1 };
    const auto lit = [&] (int x, int y)
    { return picture.contains (x, y) && halo().alpha8 (x, y) == 255 && halo().chroma (x, y) > 0.08f; };
    int amber = 0, cyan = 0;
    for (const auto& c : trace.core)
    {
        const RingSide side = sideFacing (trace.ellipse.facing (c.x + 0.5, c.y + 0.5));
        if (side == RingSide::handOver)
            continue;
        const bool warmSide = side == RingSide::amber;
        (warmSide ? amber : cyan) += 1;
        int misfiled = 0;
        for (const auto& [x, y] : pixelsAlong (0.5 * geometry::panelWidth, 0.5 * geometry::panelHeight, c.angle, c.along - 40.0, c.along + 40.0))
            if (lit (x, y) && (halo().red (x, y) > halo().blue (x, y)) != warmSide)
                ++misfiled;
        EXPECT_EQ (misfiled, 0) << (warmSide ? "amber" : "cyan") << " side, ray at " << c.angle << " degrees";
    }
    EXPECT_GT (amber, 400);
    EXPECT_GT (cyan, 400);
}
}
