/*
 * Computes light at one point, keeping no state. ringLight turns the point into a distance and a
 * warm share, which together drive the two line profiles. Spill is added there separately, because
 * grain streaks only that part.
 */
#include "Light.h"

#include "Shapes.h"

#include <algorithm>
#include <cmath>

namespace artwork
{
namespace light
{
    Rgb line (float d, float intensity, Rgb hot, Rgb tint, const Profile& p)
    {
        return (hot * (p.core * gaussian (d, p.coreWidth)) + tint * (p.halo * gaussian (d, p.haloWidth) + p.haze * gaussian (d, p.hazeWidth))) * intensity;
    }

    float spillAt (float d, const Profile& p)
    {
        // Half the spill is left at spillReach and a fifth at twice that, on either side of the
        // line.
        const float t = d / p.spillReach;
        return p.spill / (1.0f + t * t);
    }
}

float distanceToEllipse (const Ellipse& e, float x, float y)
{
    const float u = (x - e.centreX) / e.halfWidth, v = (y - e.centreY) / e.halfHeight;
    // Keeps the division below finite at the centre, which comes out as a huge negative distance.
    const float f = std::max (std::hypot (u, v), 1e-6f);
    const float gradient = std::hypot (u / e.halfWidth, v / e.halfHeight) / f;
    // With halfWidth 100, a point 110 right of the centre has f = 1.1 and gradient 0.01, giving 10
    // pixels.
    return (f - 1.0f) / std::max (gradient, 1e-9f);
}

float warmShare (const Ring& ring, float x, float y)
{
    // The outline's outward normal at the point of the ellipse in the same
    // direction; v grows downwards.
    const float nx = (x - ring.shape.centreX) / (ring.shape.halfWidth * ring.shape.halfWidth);
    const float ny = (y - ring.shape.centreY) / (ring.shape.halfHeight * ring.shape.halfHeight);
    const float length = std::max (std::hypot (nx, ny), 1e-12f);
    // Sine of the normal's angle from the hand-over diagonal: positive
    // towards the lower left (the amber side).
    const float side = (ny - nx) / (length * 1.41421356f);
    // side is a sine, so the angle is turned into one before they are compared.
    const float edge = std::sin (ring.handOver);
    return smoothstep (-edge, edge, side);
}

Rgb ringLight (const Ring& ring, float x, float y, float intensity, float grain)
{
    const float d = distanceToEllipse (ring.shape, x, y);
    const float warm = warmShare (ring, x, y);
    const float streaks = grain * grain;
    const float spill = light::spillAt (d, ring.profile) * intensity * streaks;
    return light::warmLine (d, intensity * warm, ring.profile) + light::coolLine (d, intensity * (1.0f - warm), ring.profile)
           + (light::amber * warm + light::cyan * (1.0f - warm)) * spill;
}
}
