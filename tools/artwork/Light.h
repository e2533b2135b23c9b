#pragma once

#include "Canvas.h"

namespace artwork
{
// The two kinds of light painted into the panel. Warm light keeps red above
// blue and cool light keeps blue at or above red at every intensity, so the
// editor's warm/cool split of the panel (red > blue lights with Strength,
// the rest with Expanse) follows the colours as drawn.
namespace light
{
    constexpr Rgb amber { 1.0f, 0.50f, 0.12f };
    constexpr Rgb amberCore { 1.0f, 0.80f, 0.50f };
    constexpr Rgb cyan { 0.07f, 0.66f, 1.0f };
    constexpr Rgb cyanCore { 0.55f, 0.93f, 1.0f };

    // Amber light of a thin glowing line: a hot core, a halo and a wide haze,
    // `d` pixels from the line.
    Rgb warmLine (float d, float intensity);
    Rgb coolLine (float d, float intensity);

    // Share of warm light by direction from a ring's centre (u right, v
    // down): amber on the left and along the bottom, cyan on the right and
    // at the top, blending at the lower-right and upper-left corners.
    float warmShare (float u, float v);
}

// A large glowing ring shaped as a superellipse around a centre.
struct RingShape
{
    float centreX, centreY, halfWidth, halfHeight, exponent;
};

Rgb luminousRing (const RingShape& ring, float x, float y);
}
