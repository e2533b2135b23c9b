#pragma once

#include "Canvas.h"

#include <cstdint>

namespace artwork
{
// The dark blue-grey brushed metal of the front panel and the back plate,
// under a soft studio key light. Blue always stays at or above red, so the
// bare metal counts as cool and never lights up with Strength.
Rgb brushedMetal (float x, float y, float width, float height, std::uint32_t seed);

// A panel's outline: a rounded rectangle in panel pixels.
struct Outline
{
    float left, top, right, bottom, radius;
};

// Signed distance to the outline, negative inside.
float distanceToOutline (const Outline& outline, float x, float y);

// Shades the thin bright chamfer running just inside the outline and the
// soft shadow it casts inwards, over the given surface colour.
Rgb withBevel (Rgb surface, const Outline& outline, float x, float y);
}
