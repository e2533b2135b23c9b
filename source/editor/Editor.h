#pragma once

#include "AboutPage.h"
#include "Dial.h"
#include "EditorPictures.h"
#include "Lamp.h"

#include <juce_audio_processors/juce_audio_processors.h>

class Quelor;

// The plug-in window, 427 x 320. The control page shows the panel picture with
// its warm lights faded in by Strength (and its cool lights too while Expanse is
// on), the knob and the invisible lamp switch; the About page (AboutPage.h)
// shows the back plate, the credits and two links. One toggle, in the lower
// left corner or under the links, turns the page. The editor talks to the
// processor only through two attachments to its parameter tree, and takes its
// pictures from those every editor shares (EditorPictures.h).
class Editor : public juce::AudioProcessorEditor
{
public:
    explicit Editor (Quelor& plugin);
    ~Editor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    Editor (Quelor& plugin, const editorPictures::ControlPage& pictures);

    juce::Rectangle<float> glowArea() const;
    bool showingAbout() const { return aboutPage.isVisible(); }

    // The panel as drawn. Not painted: held so that the panel stays in the
    // shared cache while this editor is open, and the About page's logo is
    // cut from it without decoding it again.
    juce::Image face;
    juce::Image faceDim; // the warped panel, unlit: a cool grey
    juce::Image faceAmber; // the warped panel's warm pixels on transparency
    juce::Image faceBlue; // the warped panel's cool pixels lit, warm ones unlit
    juce::Image expanseGlow; // the lamp lettering glowing cyan, 222 x 54
    juce::HyperlinkButton aboutButton;
    AboutPage aboutPage;
    Dial dial;
    Lamp lamp;

    // Declared after the controls they bind, so that they detach first.
    juce::AudioProcessorValueTreeState::SliderAttachment strengthAttachment;
    juce::AudioProcessorValueTreeState::ButtonAttachment expanseAttachment;

    // The layers sampled for the 427 x 320 window, for a cheaper repaint at that size.
    WindowLayers window;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
