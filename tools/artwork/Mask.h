#pragma once

#include <cstddef>
#include <vector>

namespace artwork
{
// A coverage map (0 to 1) over a rectangle of a canvas, used for lettering
// and logo shapes. Reads outside the rectangle give 0.
struct Mask
{
    Mask() = default;
    Mask (int leftEdge, int topEdge, int w, int h)
        : left (leftEdge), top (topEdge), width (w), height (h), cover (static_cast<size_t> (w * h), 0.0f)
    {
    }

    float at (int x, int y) const
    {
        const int mx = x - left, my = y - top;
        if (mx < 0 || my < 0 || mx >= width || my >= height)
            return 0.0f;
        return cover[static_cast<size_t> (my * width + mx)];
    }

    float& local (int mx, int my) { return cover[static_cast<size_t> (my * width + mx)]; }

    int right() const { return left + width; }
    int bottom() const { return top + height; }

    int left = 0, top = 0, width = 0, height = 0;
    std::vector<float> cover;
};

// The same mask grown by `margin` pixels on every side, so that blurs and
// shadows have room.
Mask padded (const Mask& mask, int margin);

// An approximately Gaussian blur (three box passes each way) of the given
// radius, over the mask's own rectangle.
Mask blurred (const Mask& mask, int radius);
}
