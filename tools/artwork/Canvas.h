#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace artwork
{
// A colour as stored values from 0 to 1. The pictures are drawn directly in
// the stored (non-linear) values because the editor derives its layers from
// those values without any conversion to linear light.
struct Rgb
{
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

inline Rgb operator+ (Rgb a, Rgb b) { return { a.r + b.r, a.g + b.g, a.b + b.b }; }
inline Rgb operator- (Rgb a, Rgb b) { return { a.r - b.r, a.g - b.g, a.b - b.b }; }
inline Rgb operator* (Rgb a, float k) { return { a.r * k, a.g * k, a.b * k }; }
inline Rgb operator* (Rgb a, Rgb b) { return { a.r * b.r, a.g * b.g, a.b * b.b }; }
inline Rgb mix (Rgb a, Rgb b, float t) { return a + (b - a) * t; }

// A picture under construction: colour plus coverage (alpha) per pixel.
struct Canvas
{
    Canvas (int w, int h)
        : width (w), height (h), colour (static_cast<size_t> (w * h)), alpha (static_cast<size_t> (w * h), 1.0f)
    {
    }

    Rgb& at (int x, int y) { return colour[static_cast<size_t> (y * width + x)]; }
    const Rgb& at (int x, int y) const { return colour[static_cast<size_t> (y * width + x)]; }
    float& alphaAt (int x, int y) { return alpha[static_cast<size_t> (y * width + x)]; }

    int width, height;
    std::vector<Rgb> colour;
    std::vector<float> alpha;
};

// The finished 8-bit picture, rows top to bottom, channels interleaved
// (3 for an opaque picture, 4 with alpha).
struct Picture
{
    int width = 0, height = 0, channels = 0;
    std::vector<std::uint8_t> bytes;
};

// Quantises a canvas to 8 bits per channel, rounding to nearest.
Picture toPicture (const Canvas& canvas, bool withAlpha);
}
