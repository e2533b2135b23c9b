#pragma once

#include "Canvas.h"

namespace artwork
{
// The rotary knob, seen from the front, in knob-canvas pixels. The editor
// crops the square x 227..1026, y 237..1036 out of the 1254 x 1254 canvas
// and turns the knob about that square's centre, so the knob is centred
// there exactly.
namespace knob
{
    constexpr int canvasSize = 1254;
    constexpr float centreX = 627.0f, centreY = 637.0f;
    constexpr int cropSize = 800; // the side of the square the editor crops

    // Ring edges, from the centre outwards. The editor draws its pointer on
    // the cap out to 246.4 px, so the cap must reach beyond that.
    constexpr float capEdge = 249.0f;
    constexpr float grooveOuter = 255.0f;
    constexpr float rimOuter = 271.0f;
    constexpr float innerRingInner = 273.0f;
    constexpr float innerRingOuter = 297.0f;
    constexpr float tickRingOuter = 327.0f;
    constexpr float bezelInner = 349.0f;
    constexpr float bezelOuter = 373.0f;
    constexpr float edge = 375.0f;
    constexpr float glowEdge = 396.0f;

    // Tick marks: one every 15 degrees from the top, so the pointer's end
    // positions at 165 degrees either side of the top land on marks.
    constexpr int tickCount = 24;
    constexpr float tickInner = 301.5f, tickOuter = 322.5f, tickHalfWidth = 3.2f;

    // Opacity of the disc: slightly below full, as the editor expects.
    constexpr float discAlpha = 253.0f / 255.0f;
}

enum class KnobLight
{
    unlit,
    amber
};

struct KnobSample
{
    Rgb colour;
    float coverage = 0.0f; // of the disc, 0 to 1, before the disc's own opacity
    float glow = 0.0f; // opacity of the amber glow just outside the disc
};

// Shades the knob at an offset (dx, dy) from its centre in knob-canvas
// pixels. `footprint` is the size of one output pixel in those units, for
// anti-aliasing when the knob is drawn smaller (as on the panel).
KnobSample shadeKnob (float dx, float dy, float footprint, KnobLight light);

// The full 1254 x 1254 knob canvas with alpha.
Canvas renderKnob (KnobLight light);
}
