#pragma once

#include "Dial.h"
#include "Lamp.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <future>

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
    // Decoding the pictures is most of an editor's opening: the back plate is
    // decoded on a helper thread while this one decodes the panel and copies it.
    Editor (Quelor& processor, std::future<juce::Image> backPlate);

    void paintAbout (juce::Graphics& g);
    juce::Rectangle<float> glowArea() const;
    void sampleLayersForWindow();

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

    // The four control-page layers exactly as drawing them stretched over the
    // 427 x 320 window at a 1:1 pixel scale samples them, made once here. A
    // repaint at that size and scale blends these instead of scaling the
    // panel-sized images again, with the same result; any other size or scale
    // draws the panel-sized images. sampledArea is where the stretched panel
    // covers whole pixels: its partly covered edge is always drawn directly,
    // because a partial opacity rounds differently on top of a partial cover.
    juce::Image windowDim, windowBlue, windowAmber, windowGlow;
    juce::Rectangle<int> sampledArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
