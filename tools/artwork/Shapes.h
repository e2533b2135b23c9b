#pragma once

#include <algorithm>
#include <cmath>

namespace artwork
{
// Signed distance functions (negative inside) and the helpers that turn them
// into anti-aliased coverage and soft light falloffs. All in pixels.

inline float clamp01 (float v) { return std::clamp (v, 0.0f, 1.0f); }

inline float smoothstep (float edge0, float edge1, float x)
{
    const float t = clamp01 ((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// Area of a pixel-sized footprint covered by the inside of a shape whose
// signed distance at the pixel centre is sd; `footprint` is the pixel size
// in the shape's units.
inline float coverage (float sd, float footprint = 1.0f) { return clamp01 (0.5f - sd / footprint); }

// Coverage of the band between two distances from a shape's edge (a ring,
// a rim, a stripe).
inline float band (float d, float from, float to, float footprint = 1.0f)
{
    return std::min (coverage (from - d, footprint), coverage (d - to, footprint));
}

inline float gaussian (float d, float sigma) { return std::exp (-0.5f * (d * d) / (sigma * sigma)); }

// A rectangle centred at (cx, cy) with half sizes hx, hy and rounded corners.
inline float roundedBox (float x, float y, float cx, float cy, float hx, float hy, float radius)
{
    const float qx = std::abs (x - cx) - hx + radius;
    const float qy = std::abs (y - cy) - hy + radius;
    const float outside = std::hypot (std::max (qx, 0.0f), std::max (qy, 0.0f));
    return outside + std::min (std::max (qx, qy), 0.0f) - radius;
}

// A pill: all points within `radius` of the segment (ax, ay) to (bx, by).
inline float capsule (float x, float y, float ax, float ay, float bx, float by, float radius)
{
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float t = clamp01 ((px * dx + py * dy) / (dx * dx + dy * dy));
    return std::hypot (px - dx * t, py - dy * t) - radius;
}
}
