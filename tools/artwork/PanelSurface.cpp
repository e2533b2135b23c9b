#include "PanelSurface.h"

#include "Noise.h"
#include "Shapes.h"

#include <cmath>

namespace artwork
{
BrushedMetal brushedMetal (float x, float y, float width, float height, std::uint32_t seed)
{
    const Rgb base { 0.066f, 0.076f, 0.093f };
    const float u = x / width - 0.5f, v = y / height - 0.5f;
    // The key light's reflection, smeared up and down by the grain: a broad
    // streak left of centre, brightest towards the top, and a weaker one on
    // the right from a fill light.
    const float key = 0.36f * gaussian (u + 0.20f + 0.10f * v, 0.11f) * (1.0f - 0.45f * (v + 0.5f));
    const float fill = 0.12f * gaussian (u - 0.33f - 0.05f * v, 0.07f) * (1.0f - 0.3f * (v + 0.5f));
    const float sheen = key + fill;
    const float vignette = 1.0f - 0.55f * (u * u + 1.3f * v * v);
    const float grain = brushedGrain (x, y, seed);
    // Brushed metal shows its grain most where it reflects the light.
    const float shownGrain = 1.0f + (grain - 1.0f) * (0.75f + 1.4f * sheen);
    return { base * ((1.0f + sheen) * vignette * shownGrain), grain };
}

namespace
{
    struct OutlinePoint
    {
        float distance; // signed, negative inside
        float corner; // 0 along the straight edges, 1 in the middle of a corner
    };

    OutlinePoint locate (const Outline& o, float x, float y)
    {
        const float qx = std::abs (x - 0.5f * (o.left + o.right)) - 0.5f * (o.right - o.left) + o.radius;
        const float qy = std::abs (y - 0.5f * (o.top + o.bottom)) - 0.5f * (o.bottom - o.top) + o.radius;
        const float outside = std::hypot (std::max (qx, 0.0f), std::max (qy, 0.0f));
        const float distance = outside + std::min (std::max (qx, qy), 0.0f) - o.radius;
        // Within a corner's quarter circle: the sine of twice the angle round it.
        const float corner = (qx > 0.0f && qy > 0.0f) ? 2.0f * qx * qy / (qx * qx + qy * qy) : 0.0f;
        return { distance, corner };
    }
}

float distanceToOutline (const Outline& o, float x, float y) { return locate (o, x, y).distance; }

Rgb withBevel (Rgb surface, Rgb light, const Outline& outline, float x, float y)
{
    const auto here = locate (outline, x, y);
    const float d = here.distance;
    if (d < -outline.chamfer - 16.0f)
        return surface;
    const float width = outline.chamfer + (outline.chamferInCorner - outline.chamfer) * here.corner;

    // The chamfer's outward direction, from the distance field's gradient.
    const float nx = distanceToOutline (outline, x + 1.0f, y) - distanceToOutline (outline, x - 1.0f, y);
    const float ny = distanceToOutline (outline, x, y + 1.0f) - distanceToOutline (outline, x, y - 1.0f);
    const float length = std::max (1e-4f, std::hypot (nx, ny));
    // The key light comes from above and a little to the left.
    const float facing = (-0.3f * nx - 0.95f * ny) / length;
    const float across = clamp01 (-d / width); // 0 at the outer edge, 1 at the inner
    const float ridge = std::pow (std::sin (3.14159265f * across), 2.0f);
    const float brightness = (0.40f + 0.18f * facing) + 0.42f * ridge * (0.8f + 0.2f * facing);
    // A narrow specular glint on the crest, strongest where the chamfer
    // faces the key light squarely, and the coloured light it reflects.
    const float glint = 0.55f * std::pow (clamp01 (facing), 6.0f) * gaussian (across - 0.42f, 0.13f);
    const Rgb chamfer = Rgb { 0.64f, 0.68f, 0.75f } * brightness + Rgb { 0.94f, 0.97f, 1.0f } * glint + light * (0.9f * ridge);

    const float innerShadow = 0.45f * std::exp ((d + width) / 4.0f);
    Rgb shaded = surface * (1.0f - std::min (innerShadow, 0.45f));
    shaded = mix (shaded, chamfer, band (d, -width, 0.0f));
    return shaded;
}
}
