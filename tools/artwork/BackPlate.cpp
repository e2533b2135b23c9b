#include "BackPlate.h"

#include "Light.h"
#include "PanelLayout.h"
#include "PanelSurface.h"
#include "Shapes.h"

#include <cmath>

namespace artwork
{
namespace
{
    constexpr std::uint32_t plateSeed = 0x68616c6fu;

    // The About page shows x 8..1439, y 10..1075 of the plate; the plate is
    // opaque from x 17 to 1430 at mid-height and from y 16 to 1068 at
    // mid-width, and transparent outside its rounded corners.
    constexpr Outline plateOutline { 16.0f, 15.0f, 1432.0f, 1070.0f, 40.0f };

    // The ring runs round the centre, where the About texts, links and logo
    // stand, close to the plate's edges; its light is kept tighter than on
    // the front panel so the centre stays dark and even.
    constexpr light::Profile ringGlow = []
    {
        light::Profile glow;
        glow.haloWidth = 6.5f;
        glow.haze = 0.13f;
        glow.hazeWidth = 20.0f;
        glow.spill = 0.03f;
        glow.spillReach = 40.0f;
        return glow;
    }();
    constexpr Ring plateRing { { 724.0f, 543.0f, 688.0f, 504.0f }, ringGlow, 0.26f };
}

Canvas renderBackPlate()
{
    using namespace layout;
    Canvas canvas (panelWidth, panelHeight);
    const auto width = static_cast<float> (panelWidth), height = static_cast<float> (panelHeight);

    for (int py = 0; py < canvas.height; ++py)
        for (int px = 0; px < canvas.width; ++px)
        {
            const float x = static_cast<float> (px) + 0.5f, y = static_cast<float> (py) + 0.5f;
            const float alpha = coverage (distanceToOutline (plateOutline, x, y));
            canvas.alphaAt (px, py) = alpha;
            if (alpha <= 0.0f)
            {
                canvas.at (px, py) = {};
                continue;
            }
            // A calmer, darker metal towards the centre, where text goes.
            const float u = (x - plateRing.shape.centreX) / plateRing.shape.halfWidth;
            const float v = (y - plateRing.shape.centreY) / plateRing.shape.halfHeight;
            const float calm = 0.72f + 0.28f * smoothstep (0.6f, 1.0f, std::hypot (u, v));
            const auto metal = brushedMetal (x, y, width, height, plateSeed);
            const float intensity = 0.85f + 0.15f * std::abs (u) / std::max (std::hypot (u, v), 1e-6f);
            const Rgb ring = ringLight (plateRing, x, y, intensity, metal.grain);
            canvas.at (px, py) = withBevel (metal.colour * calm + ring, ring, plateOutline, x, y);
        }
    return canvas;
}
}
