/*
 * Enlarges and blurs coverage maps, returning new masks. The blur is separable: boxPass works in
 * place on one row or column, and blurred runs it over rows, then columns. Coverage pushed past
 * the rectangle is lost, so pad first.
 */
#include "Mask.h"

#include <algorithm>

namespace artwork
{
Mask padded (const Mask& mask, int margin)
{
    // Moving the origin back by margin keeps each pixel at its canvas position; margin must not be
    // negative, as local checks no bounds.
    Mask result (mask.left - margin, mask.top - margin, mask.width + 2 * margin, mask.height + 2 * margin);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            result.local (x + margin, y + margin) = mask.cover[static_cast<size_t> (y * mask.width + x)];
    return result;
}

namespace
{
    // One box pass along a line of `count` samples spaced `stride` apart,
    // treating samples beyond the ends as 0.
    void boxPass (std::vector<float>& data, size_t start, int count, size_t stride, int radius, std::vector<float>& scratch)
    {
        // Results wait here because the sliding sum still needs the original values of samples
        // already passed.
        scratch.assign (static_cast<size_t> (count), 0.0f);
        float sum = 0.0f;
        const float norm = 1.0f / static_cast<float> (2 * radius + 1);
        auto sample = [&] (int i)
        { return (i < 0 || i >= count) ? 0.0f : data[start + static_cast<size_t> (i) * stride]; };
        for (int i = -radius; i <= radius; ++i)
            sum += sample (i);
        for (int i = 0; i < count; ++i)
        {
            scratch[static_cast<size_t> (i)] = sum * norm;
            // Slides the window: with radius 2, going from i = 5 to 6 adds sample 8 and drops
            // sample 3.
            sum += sample (i + radius + 1) - sample (i - radius);
        }
        for (int i = 0; i < count; ++i)
            data[start + static_cast<size_t> (i) * stride] = scratch[static_cast<size_t> (i)];
    }
}

// Coverage spreads up to three box radii: radius 8 gives boxes of radius 4, so 12 pixels each way.
Mask blurred (const Mask& mask, int radius)
{
    Mask result = mask;
    if (radius <= 0)
        return result;
    // Three box passes of a third of the radius approximate a Gaussian.
    const int boxRadius = std::max (1, radius / 2);
    std::vector<float> scratch;
    for (int pass = 0; pass < 3; ++pass)
    {
        for (int y = 0; y < result.height; ++y)
            boxPass (result.cover, static_cast<size_t> (y * result.width), result.width, 1, boxRadius, scratch);
        for (int x = 0; x < result.width; ++x)
            boxPass (result.cover, static_cast<size_t> (x), result.height, static_cast<size_t> (result.width), boxRadius, scratch);
    }
    return result;
}
}
