/*
 * Paints a mask onto a canvas as a solid metal shape that casts a shadow and may glow. Blurred
 * copies of a padded mask supply the shadow, the glow and the edge slopes. One pass over the
 * padded area then layers them on each pixel in turn: shadow, glow, metal. Pixels the mask does
 * not cover get only the first two.
 */
#include "RaisedMetal.h"

#include "Noise.h"
#include "Shapes.h"

#include <algorithm>
#include <cmath>

namespace artwork
{
void paintRaisedMetal (Canvas& canvas, const Mask& shape, const RaisedMetalStyle& style)
{
    // Room around the shape for the wider blur plus the drop: 2 * 3 + 3 + 4 = 13 pixels with the
    // default style.
    const int margin = 2 * std::max (style.shadowRadius, style.glowRadius) + style.shadowDrop + 4;
    const Mask area = padded (shape, margin);
    const Mask shadow = blurred (area, style.shadowRadius);
    const Mask glow = blurred (area, style.glowRadius);
    // A slightly softened copy gives the edge normals for the bevel light.
    const Mask relief = blurred (area, 2);

    for (int y = area.top; y < area.bottom(); ++y)
        for (int x = area.left; x < area.right(); ++x)
        {
            if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height)
                continue;
            Rgb& pixel = canvas.at (x, y);
            pixel = pixel * (1.0f - style.shadowStrength * shadow.at (x, y - style.shadowDrop));
            if (style.glowRadius > 0)
                pixel = pixel + style.glow * glow.at (x, y);

            const float cover = shape.at (x, y);
            if (cover <= 0.0f)
                continue;

            // Light from the upper left catches the edges that face it.
            const float gx = relief.at (x + 1, y) - relief.at (x - 1, y);
            const float gy = relief.at (x, y + 1) - relief.at (x, y - 1);
            // Coverage rises towards the inside, so a top or left edge gives a positive slope and
            // is lit, while a bottom or right edge gives a negative one and is shaded.
            const float facing = (0.35f * gx + 0.94f * gy) * 2.2f;
            const float highlight = std::max (0.0f, facing);
            const float shade = std::max (0.0f, -facing);

            // Brighter towards the top of the shape, as under a key light.
            const float down = static_cast<float> (y - shape.top) / static_cast<float> (std::max (1, shape.height - 1));
            const float grain = brushedGrain (static_cast<float> (x), static_cast<float> (y), 0x6c657474u);
            const Rgb lit = style.face * ((1.04f - 0.20f * down) * (0.5f + 0.5f * grain) * (1.0f - 0.45f * clamp01 (shade)))
                            + Rgb { 1.0f, 1.0f, 1.0f } * (0.35f * clamp01 (highlight));
            pixel = mix (pixel, lit, cover);
        }
}
}
