#include "Light.h"

#include "Shapes.h"

#include <cmath>

namespace artwork
{
namespace light
{
    Rgb warmLine (float d, float intensity)
    {
        return (amberCore * (0.9f * gaussian (d, 1.8f)) + amber * (0.42f * gaussian (d, 7.0f) + 0.15f * gaussian (d, 26.0f))) * intensity;
    }

    Rgb coolLine (float d, float intensity)
    {
        return (cyanCore * (0.9f * gaussian (d, 1.8f)) + cyan * (0.42f * gaussian (d, 7.0f) + 0.15f * gaussian (d, 26.0f))) * intensity;
    }

    float warmShare (float u, float v)
    {
        const float towardsLowerLeft = (-u + v) / std::max (1e-6f, std::hypot (u, v)) * 0.70710678f;
        return smoothstep (-0.3f, 0.3f, towardsLowerLeft);
    }
}

Rgb luminousRing (const RingShape& ring, float x, float y)
{
    const float d = superellipse (x, y, ring.centreX, ring.centreY, ring.halfWidth, ring.halfHeight, ring.exponent);
    if (std::abs (d) > 140.0f)
        return {};
    const float u = (x - ring.centreX) / ring.halfWidth;
    const float v = (y - ring.centreY) / ring.halfHeight;
    // Brightest along the sides and the bottom, as if the light source sat
    // in a groove that the camera sees more of there.
    const float angle = std::atan2 (v, u);
    const float intensity = 0.72f + 0.28f * std::abs (std::sin (angle)) * (v > 0.0f ? 1.0f : 0.4f) + 0.18f * std::abs (std::cos (angle));
    const float warm = light::warmShare (u, v);
    return light::warmLine (d, intensity * warm) + light::coolLine (d, intensity * (1.0f - warm));
}
}
