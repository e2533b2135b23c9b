#pragma once

#include <algorithm>
#include <cmath>

// The lit sector of the knob's ring: how much of the amber-lit knob shows in
// each direction for a value v from 0 to 1. The sector is centred v half
// turns clockwise from straight down and grows with v through the left, the
// top and the right; its rim fades over 30 degrees, and below v = 1/12 the
// whole sector fades in with v. The one home of this weight, for the dial's
// frame and for the plain per-pixel frame that it is checked against. Plain
// C++, no framework include.
namespace knobSector
{
inline constexpr float pi = 3.1415927f;
inline constexpr float turn = 6.2831855f;
inline constexpr float softEdge = 0.5235988f; // 30 degrees: the sector's fading rim

inline float magnitude (float x) noexcept { return std::fabs (x); }
inline float clampToUnit (float x) noexcept { return std::min (std::max (x, 0.0f), 1.0f); }

struct Sector
{
    explicit Sector (float value) noexcept
        : v (value), centre (value * pi), ramp (std::min (value * 12.0f, 1.0f))
    {
    }

    // The lit knob's share at `delta`, a direction's signed distance from the
    // sector's centre within half a turn: 0 outside the sector, 1 inside its
    // rim, smoothly between. Number is float, or a type of several float
    // lanes with the same operations (made from a float, with magnitude and
    // clampToUnit beside it), so that a frame can weigh several pixels at once
    // with this very arithmetic.
    template <typename Number = float>
    Number weightAt (Number delta) const noexcept
    {
        const Number m = clampToUnit ((Number (centre) - magnitude (delta)) / Number (softEdge) + Number (v));
        const Number t = Number (ramp) * m;
        return (Number (3.0f) - Number (2.0f) * t) * t * t;
    }

    float v; // the value, 0 to 1
    float centre; // clockwise from straight down, in radians
    float ramp; // the whole sector's fade-in at small values
};
}
