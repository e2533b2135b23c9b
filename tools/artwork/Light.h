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

    // How a thin glowing line spreads its light over the metal, `d` pixels
    // from it: a hot core, a halo, a haze, and a faint wide spill.
    struct Profile
    {
        float core = 0.9f, coreWidth = 1.8f;
        float halo = 0.42f, haloWidth = 7.0f;
        float haze = 0.15f, hazeWidth = 26.0f;
        float spill = 0.0f, spillReach = 60.0f;
    };

    // The light of a line in one colour family: the core in `hot`, the rest
    // in `tint`. Spill is left out; see spillAt.
    Rgb line (float d, float intensity, Rgb hot, Rgb tint, const Profile& profile = {});
    inline Rgb warmLine (float d, float intensity, const Profile& profile = {}) { return line (d, intensity, amberCore, amber, profile); }
    inline Rgb coolLine (float d, float intensity, const Profile& profile = {}) { return line (d, intensity, cyanCore, cyan, profile); }

    // Share of the profile's spill reaching `d` pixels from the line.
    float spillAt (float d, const Profile& profile);
}

// An ellipse in panel pixels.
struct Ellipse
{
    float centreX, centreY, halfWidth, halfHeight;
};

// Signed distance to the ellipse's outline (negative inside), from its
// implicit form divided by the gradient's length: exact on the outline and
// close to it nearby, which is where light is drawn.
float distanceToEllipse (const Ellipse& ellipse, float x, float y);

// A large glowing ring. Amber on the left and along the bottom, cyan on the
// right and at the top: the colour follows the direction the outline faces,
// and hands over from one to the other within `handOver` radians either side
// of the upper-left and lower-right corners (where the outline faces
// diagonally). Outside those two corners each side is purely one colour.
struct Ring
{
    Ellipse shape;
    light::Profile profile;
    float handOver = 0.26f;
};

// Share of warm light at a point, by the direction the ring's outline faces
// there: 1 on the amber side, 0 on the cyan side.
float warmShare (const Ring& ring, float x, float y);

// The ring's light at a panel pixel centre. `grain` is the brushed metal's
// grain there, which breaks the spill into streaks.
Rgb ringLight (const Ring& ring, float x, float y, float intensity, float grain);
}
