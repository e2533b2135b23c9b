#pragma once

#include "Canvas.h"

#include <cstdint>

namespace artwork
{
// The dark blue-grey brushed metal of the front panel and the back plate,
// under a soft studio key light from the upper left. The grain runs
// across, so the light's reflection is smeared up and down into a broad
// soft streak, and the grain shows most inside it. Blue always stays above
// red, so the bare metal counts as cool and never lights up with Strength.
struct BrushedMetal
{
    Rgb colour;
    float grain = 1.0f; // the grain alone, around 1, for light that falls on the metal
};

BrushedMetal brushedMetal (float x, float y, float width, float height, std::uint32_t seed);

// A panel's outline: a rounded rectangle in panel pixels, with the bright
// chamfer that runs just inside it. The chamfer may narrow through the
// middle of each corner.
struct Outline
{
    float left, top, right, bottom, radius;
    float chamfer = 6.0f, chamferInCorner = 6.0f;
};

// Signed distance to the outline, negative inside.
float distanceToOutline (const Outline& outline, float x, float y);

// Shades the chamfer running just inside the outline, its specular glint
// where it faces the key light, and the soft shadow it casts inwards, over
// the given surface colour. `light` is the coloured light arriving there,
// which the polished chamfer reflects.
Rgb withBevel (Rgb surface, Rgb light, const Outline& outline, float x, float y);
}
