#include "PanelSurface.h"

#include "Noise.h"
#include "Shapes.h"

#include <cmath>

namespace artwork
{
namespace
{
    constexpr float chamferWidth = 6.0f;
}

Rgb brushedMetal (float x, float y, float width, float height, std::uint32_t seed)
{
    const Rgb base { 0.068f, 0.078f, 0.094f };
    const float u = x / width - 0.5f, v = y / height - 0.5f;
    // A broad diagonal sheen from the key light, and a darker rim.
    const float sheen = 0.34f * gaussian (u + 0.32f + 0.45f * v, 0.16f) + 0.16f * gaussian (u - 0.34f - 0.3f * v, 0.12f);
    const float vignette = 1.0f - 0.55f * (u * u + 1.3f * v * v);
    return base * ((1.0f + sheen) * vignette * brushedGrain (x, y, seed));
}

float distanceToOutline (const Outline& o, float x, float y)
{
    return roundedBox (x,
                       y,
                       0.5f * (o.left + o.right),
                       0.5f * (o.top + o.bottom),
                       0.5f * (o.right - o.left),
                       0.5f * (o.bottom - o.top),
                       o.radius);
}

Rgb withBevel (Rgb surface, const Outline& outline, float x, float y)
{
    const float d = distanceToOutline (outline, x, y);
    if (d < -chamferWidth - 14.0f)
        return surface;

    // The chamfer's outward direction, from the distance field's gradient.
    const float nx = distanceToOutline (outline, x + 1.0f, y) - distanceToOutline (outline, x - 1.0f, y);
    const float ny = distanceToOutline (outline, x, y + 1.0f) - distanceToOutline (outline, x, y - 1.0f);
    const float length = std::max (1e-4f, std::hypot (nx, ny));
    // The key light comes from above and a little to the left.
    const float facing = (-0.3f * nx - 0.95f * ny) / length;
    const float across = clamp01 (-d / chamferWidth); // 0 at the outer edge, 1 at the inner
    const float ridge = std::pow (std::sin (3.14159265f * across), 2.0f);
    const float brightness = (0.42f + 0.18f * facing) + 0.45f * ridge * (0.8f + 0.2f * facing);
    const Rgb chamfer = Rgb { 0.66f, 0.70f, 0.76f } * brightness;

    const float innerShadow = 0.45f * std::exp ((d + chamferWidth) / 4.0f);
    Rgb shaded = surface * (1.0f - std::min (innerShadow, 0.45f));
    shaded = mix (shaded, chamfer, band (d, -chamferWidth, 0.0f));
    return shaded;
}
}
