#pragma once

#include "PngFile.h"

#include "editor/PanelGeometry.h"

#include <functional>
#include <vector>

// An inclusive rectangle of pixels.
struct PixelRect
{
    int left, top, right, bottom;

    bool contains (int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The pixels of one of the editor's panel rectangles.
PixelRect pixelsOf (panelGeometry::Area area);

// Every pixel that a fractional panel rectangle touches (a window rectangle
// turned into panel pixels covers some pixels only in part).
PixelRect pixelsTouchedBy (panelGeometry::AreaF area);

// The pixels whose centres it holds: those it covers at least half across
// and half down.
PixelRect pixelsCentredIn (panelGeometry::AreaF area);

// The centre of a fractional panel rectangle.
struct PanelPoint
{
    double x, y;
};
PanelPoint centreOf (panelGeometry::AreaF area);

using PixelTest = std::function<bool (int x, int y)>;

// Share of the pixels in `rect` that pass `test`, from 0 to 1.
double shareOf (const PixelRect& rect, const PixelTest& test);

// The bounding box of the pixels in `rect` that pass `test`; left > right if none do.
PixelRect boundsOf (const PixelRect& rect, const PixelTest& test);

// Sizes of the 8-connected groups of pixels in `rect` that pass `test`, in
// left-to-right order of their first pixel column.
std::vector<int> groupSizes (const PixelRect& rect, const PixelTest& test);

// The number of groups of at least `minimumSize` pixels.
int countGroups (const PixelRect& rect, const PixelTest& test, int minimumSize);
