#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's image formulas written the plain way: one getPixelColour /
// setPixelColour (or getPixelAt / setPixelAt) and juce::Colour arithmetic per
// pixel, in the order the formulas are stated. The editor's row-walking code
// must give the same 8-bit values; these are what it is checked against. The
// knob's lit weight is the editor's own (editor/KnobSector.h), pinned by its
// own tests: the frame here checks the angles and the blending around it.
namespace straight
{
void warpLabelBand (const juce::Image& face, juce::Image& faceDim);
void deriveVariants (juce::Image& faceDim, juce::Image& faceAmber, juce::Image& faceBlue);
juce::Image glowMask (const juce::Image& face);
juce::Image expanseGlow (const juce::Image& face);
juce::Image logo (const juce::Image& face);
juce::Image knobFrame (const juce::Image& knobNeutral, const juce::Image& knobAmber, float v);

// The knob pictures as the dial holds them: cropped around the knob, 300 x 300.
juce::Image loadKnob (const void* data, int size);

// The panel images of a new editor, made from `face` the plain way.
struct Panel
{
    explicit Panel (const juce::Image& face);

    juce::Image faceDim, faceAmber, faceBlue;
};
}
