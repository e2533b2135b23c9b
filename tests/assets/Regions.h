#pragma once

#include "PngFile.h"

#include <functional>
#include <vector>

// An inclusive rectangle of pixels.
struct PixelRect
{
    int left, top, right, bottom;

    bool contains (int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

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
