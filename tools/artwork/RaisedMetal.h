#pragma once

#include "Canvas.h"
#include "Mask.h"

namespace artwork
{
// How lettering and logo shapes stand on the panel: a metal face with a
// top-lit bevelled edge, a soft drop shadow below, and optionally light
// that the shapes give off (for backlit legends).
struct RaisedMetalStyle
{
    Rgb face; // the metal at full light; keep red above blue for warm-white
    float shadowStrength = 0.55f; // share of the panel darkened under the shadow
    int shadowRadius = 3;
    int shadowDrop = 3; // pixels below the shape
    Rgb glow {}; // light emitted around the shape, added to the panel
    int glowRadius = 0;
};

void paintRaisedMetal (Canvas& canvas, const Mask& shape, const RaisedMetalStyle& style);
}
