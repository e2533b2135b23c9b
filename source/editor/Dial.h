#pragma once

#include "EditorPictures.h"
#include "KnobPixels.h"

#include <juce_gui_basics/juce_gui_basics.h>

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
    explicit Dial (const editorPictures::Knobs& knobs);

    juce::Image knobFrame;
    float frameValue = -1.0f; // the value knobFrame shows; -1 before the first paint
    KnobPixels knobPixels; // what a rebuild needs that does not depend on the value (shared too)

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dial)
};
