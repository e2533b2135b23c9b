#pragma once

#include "Dial.h"
#include "EditorPictures.h"
#include "Lamp.h"

#include <juce_audio_processors/juce_audio_processors.h>

class Quelor;

// The plug-in window, 427 x 320. The control page shows the panel picture with
// its warm lights faded in by Strength (and its cool lights too while Expanse is
// on), the knob and the invisible lamp switch; the About page shows the back
// plate, the credits and two links. The editor talks to the processor only
// through two attachments to its parameter tree.
class Editor : public juce::AudioProcessorEditor
{
public:
    explicit Editor (Quelor& processor);
    ~Editor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    Editor (Quelor& processor, const editorPictures::ControlPage& pictures);

    void paintAbout (juce::Graphics& g);
    juce::Rectangle<float> glowArea() const;

    juce::Image face; // the panel as drawn; never changed
    juce::Image faceDim; // the warped panel, unlit: a cool grey
    juce::Image faceAmber; // the warped panel's warm pixels on transparency
    juce::Image faceBlue; // the warped panel's cool pixels lit, warm ones unlit
    juce::Image expanseGlow; // the lamp lettering glowing cyan, 222 x 54
    bool showingAbout = false;
    juce::HyperlinkButton aboutButton;
    juce::HyperlinkButton websiteLink;
    juce::HyperlinkButton supportLink;
    juce::Image halo; // the About page's back plate
    juce::Image logo; // the product name cut from the panel, for the About page
    Dial dial;
    Lamp lamp;

    // Declared after the controls they bind, so that they detach first.
    juce::AudioProcessorValueTreeState::SliderAttachment strengthAttachment;
    juce::AudioProcessorValueTreeState::ButtonAttachment expanseAttachment;

    // The layers sampled for the 427 x 320 window, for a cheaper repaint at that size.
    WindowLayers window;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
