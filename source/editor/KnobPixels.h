#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

// The knob's frame: the unlit knob turned cool grey, with the amber-lit knob
// revealed in a sector that grows clockwise from straight down as the value
// rises. Everything that does not depend on the value (each pixel's direction,
// the grey tint, the lit colour) is worked out beforehand, so a rebuild per
// value is a handful of float operations and one blend per pixel.
class KnobPixels
{
public:
    // The frames are knobSize x knobSize, the size of the two knob pictures.
    static constexpr int knobSize = 300;

    // The two shades every frame pixel blends between, as ARGB images of the
    // frame's size, premultiplied: the unlit knob as the grey tint, and the lit
    // knob as read back through juce::Colour. Made once from the pictures (on
    // two threads), never changed, so any number of dials can share them.
    struct Shades
    {
        juce::Image tint, lit;
    };

    static Shades prepare (const juce::Image& knobNeutral, const juce::Image& knobAmber);

    explicit KnobPixels (Shades shades);

    // A new ARGB frame for the normalised value v (0 to 1).
    juce::Image render (float v) const;

    // remainderf (angle, 2 pi) for angles within a turn and a half of zero,
    // which is all a frame ever asks for; further out it falls back to remainderf.
    static float wrapToHalfTurn (float angle) noexcept;

private:
    Shades shades;

    // Per row, the columns outside which both colours are fully transparent:
    // a frame leaves those pixels clear.
    std::vector<std::pair<int, int>> visibleColumns;
};
