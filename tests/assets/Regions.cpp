/*
 * Converts panel rectangles to inclusive pixel rectangles and measures which pixels in such a
 * rectangle pass a caller's test. shareOf, boundsOf and groupSizes scan the rectangle and keep
 * nothing between calls; countGroups filters what groupSizes returns. Coordinates go to the test
 * unchecked against any picture, so the rectangle must lie within what the test can read.
 */
#include "Regions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

// The far edges are exclusive in the area and inclusive in the result: x 10 with right() 20 gives
// columns 10 to 19.
PixelRect pixelsOf (panelGeometry::Area area) { return { area.x, area.y, area.right() - 1, area.bottom() - 1 }; }

PixelRect pixelsTouchedBy (panelGeometry::AreaF area)
{
    // Rounds outwards. From 2.3 to 5.2 gives columns 2 to 5, while a right edge of exactly 5.0
    // stops at 4.
    return { static_cast<int> (std::floor (area.x)),
             static_cast<int> (std::floor (area.y)),
             static_cast<int> (std::ceil (area.right())) - 1,
             static_cast<int> (std::ceil (area.bottom())) - 1 };
}

PixelRect pixelsCentredIn (panelGeometry::AreaF area)
{
    // Pixel i has its centre at i + 0.5, hence the shift by a half. From 2.3 to 5.2 gives columns
    // 2 to 4. A span that holds no centre, such as 2.6 to 3.4, gives left 3 and right 2, an empty
    // rectangle.
    return { static_cast<int> (std::ceil (area.x - 0.5f)),
             static_cast<int> (std::ceil (area.y - 0.5f)),
             static_cast<int> (std::floor (area.right() - 0.5f)),
             static_cast<int> (std::floor (area.bottom() - 0.5f)) };
}

PanelPoint centreOf (panelGeometry::AreaF area)
{
    return { static_cast<double> (area.x) + 0.5 * static_cast<double> (area.width), static_cast<double> (area.y) + 0.5 * static_cast<double> (area.height) };
}

double shareOf (const PixelRect& rect, const PixelTest& test)
{
    long passed = 0, total = 0;
    for (int y = rect.top; y <= rect.bottom; ++y)
        for (int x = rect.left; x <= rect.right; ++x)
        {
            ++total;
            passed += test (x, y) ? 1 : 0;
        }
    // An empty rectangle has a share of 0 instead of dividing by zero.
    return total == 0 ? 0.0 : static_cast<double> (passed) / static_cast<double> (total);
}

PixelRect boundsOf (const PixelRect& rect, const PixelTest& test)
{
    // Starts inside out so that the first passing pixel sets all four sides. If none passes, these
    // values are returned, and right - left would overflow an int.
    PixelRect bounds { INT_MAX, INT_MAX, INT_MIN, INT_MIN };
    for (int y = rect.top; y <= rect.bottom; ++y)
        for (int x = rect.left; x <= rect.right; ++x)
            if (test (x, y))
            {
                bounds.left = std::min (bounds.left, x);
                bounds.right = std::max (bounds.right, x);
                bounds.top = std::min (bounds.top, y);
                bounds.bottom = std::max (bounds.bottom, y);
            }
    return bounds;
}

std::vector<int> groupSizes (const PixelRect& rect, const PixelTest& test)
{
    const int w = rect.right - rect.left + 1, h = rect.bottom - rect.top + 1;
    // One entry per pixel, row by row: -1 until the pixel joins a group, then the group's index.
    std::vector<int> label (static_cast<size_t> (w * h), -1);
    std::vector<std::pair<int, int>> groups; // first column, size
    std::vector<std::pair<int, int>> stack;
    // Columns form the outer loop, unlike in the scans above, because the order in which groups
    // are found is the order of the result.
    for (int x0 = 0; x0 < w; ++x0)
        for (int y0 = 0; y0 < h; ++y0)
        {
            if (label[static_cast<size_t> (y0 * w + x0)] >= 0 || ! test (rect.left + x0, rect.top + y0))
                continue;
            const int id = static_cast<int> (groups.size());
            int size = 0;
            stack.push_back ({ x0, y0 });
            // Pixels are labelled when pushed, not when popped, so a pixel with several neighbours
            // in the group is stacked and counted once.
            label[static_cast<size_t> (y0 * w + x0)] = id;
            while (! stack.empty())
            {
                const auto [x, y] = stack.back();
                stack.pop_back();
                ++size;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const int nx = x + dx, ny = y + dy;
                        // The bounds are tested before the label is read; otherwise column -1
                        // would index the end of the row above. The pixel itself, at dx = dy = 0,
                        // drops out here as already labelled.
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || label[static_cast<size_t> (ny * w + nx)] >= 0)
                            continue;
                        if (! test (rect.left + nx, rect.top + ny))
                            continue;
                        label[static_cast<size_t> (ny * w + nx)] = id;
                        stack.push_back ({ nx, ny });
                    }
            }
            groups.push_back ({ x0, size });
        }
    std::vector<int> sizes;
    for (const auto& g : groups)
        sizes.push_back (g.second);
    return sizes;
}

int countGroups (const PixelRect& rect, const PixelTest& test, int minimumSize)
{
    const auto sizes = groupSizes (rect, test);
    // The minimum is inclusive: sizes 1, 4 and 9 with a minimum of 4 count as 2.
    return static_cast<int> (std::count_if (sizes.begin(), sizes.end(), [&] (int s)
                                            { return s >= minimumSize; }));
}
