#pragma once

#include "KnobPixels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <future>

// The Strength knob: a slider that paints itself from the two knob pictures. Its
// amber ring grows clockwise from the bottom with the value, and an ivory pointer
// on the cap sweeps 330 degrees. Mouse handling, the value bubble and the value
// itself are the slider's own; the editor binds it to "strength" (0 to 100).
class Dial : public juce::Slider
{
public:
    Dial();
    ~Dial() override;

    void paint (juce::Graphics& g) override;

    // The frame drawn by the last paint; it is rebuilt only when the value changes.
    const juce::Image& getKnobFrame() const noexcept { return knobFrame; }

private:
    // The lit knob is decoded on a helper thread while this one decodes the unlit one.
    explicit Dial (std::future<juce::Image> litKnob);

    // Decodes a knob picture, keeps its 800 x 800 square around the knob's centre
    // (627, 637) and scales that to 300 x 300.
    static juce::Image loadKnobImage (const void* data, int size);

    juce::Image knobNeutral;
    juce::Image knobAmber;
    juce::Image knobFrame;
    float frameValue = -1.0f; // the value knobFrame shows; -1 before the first paint
    KnobPixels knobPixels; // what a rebuild needs that does not depend on the value

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dial)
};
