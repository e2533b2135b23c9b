/*
 * Builds the control page as a stack of pictures: the unlit panel, then the cool layer if the lamp
 * is on, then the warm layer, both faded by the dial, and last the lamp's glow. A change of either
 * control repaints the whole window. The page toggle swaps visibility first and then calls
 * resized(), because the About page's visibility is the one record of which page is showing, and
 * paint() and resized() both read it.
 */
#include "Editor.h"

#include "JuceRectangles.h"
#include "PlainFont.h"
#include "processor/ParameterIds.h"
#include "processor/Quelor.h"

// Delegating makes controlPage() run before any member is built, so by the time the dial member is
// constructed and asks for the knob pictures, controlPage() has already seen to it that they are
// in the cache.
Editor::Editor (Quelor& plugin)
    : Editor (plugin, editorPictures::controlPage())
{
}

Editor::Editor (Quelor& plugin, const editorPictures::ControlPage& pictures)
    : AudioProcessorEditor (plugin)
    , face (pictures.face)
    , faceDim (pictures.layers.faceDim)
    , faceAmber (pictures.layers.faceAmber)
    , faceBlue (pictures.layers.faceBlue)
    , expanseGlow (pictures.expanseGlow)
    , lamp ("Expanse")
    , strengthAttachment (plugin.parameters, parameterIds::strength, dial)
    , expanseAttachment (plugin.parameters, parameterIds::expanse, lamp)
    , window (pictures.window)
{
    // Range, value, double-click value and value text come from the attachment.
    dial.setName ("Strength");
    dial.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    dial.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    dial.setPopupDisplayEnabled (true, true, this, 2000);
    dial.setTextValueSuffix (" %");

    addAndMakeVisible (dial);
    addAndMakeVisible (lamp);

    dial.onValueChange = [this]
    { repaint(); };

    // Hover and press change the lamp's state too; the repaint is harmless then.
    lamp.onStateChange = [this]
    { repaint(); };

    // Behind the page toggle, which it shares with the control page.
    addChildComponent (aboutPage);
    addChildComponent (aboutButton);

    // Its URL is empty, so a click opens nothing and only turns the page.
    aboutButton.setName ("Back plate");
    aboutButton.setButtonText ("About");
    aboutButton.setVisible (true);
    aboutButton.onClick = [this]
    {
        // Read before anything is switched, since the calls below change the answer.
        const bool toAbout = ! showingAbout();

        dial.setVisible (! toAbout);
        lamp.setVisible (! toAbout);
        aboutPage.setVisible (toAbout);
        aboutButton.setButtonText (toAbout ? "Return to controls" : "About");

        resized();
        repaint();
    };

    // Setting the size calls resized(), so it comes after the children are set up.
    setSize (panelGeometry::windowWidth, panelGeometry::windowHeight);
}

Editor::~Editor() = default;

void Editor::paint (juce::Graphics& g)
{
    // The About page covers the window and paints itself.
    if (showingAbout())
        return;

    const auto r = getLocalBounds().toFloat();
    // The ready-sampled layers fit pixel for pixel, so they serve only at the exact window size
    // and a physical scale of 1; at a display scale of 1.5 the panel layers are stretched instead.
    const bool sampled = window.windowDim.getBounds() == getLocalBounds() && juce::exactlyEqual (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f);
    const auto drawLayer = [&] (const juce::Image& panelImage, const juce::Image& windowImage)
    {
        if (! sampled)
        {
            g.drawImage (panelImage, r, juce::RectanglePlacement::stretchToFit, false);
            return;
        }

        {
            // The inner scope ends this clip before the next begins; excluding the same area from
            // a clip already reduced to it would leave nothing to draw.
            const juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (window.sampledArea);
            g.drawImageAt (windowImage, 0, 0, false);
        }

        const juce::Graphics::ScopedSaveState state (g);
        g.excludeClipRegion (window.sampledArea);
        g.drawImage (panelImage, r, juce::RectanglePlacement::stretchToFit, false);
    };

    drawLayer (faceDim, window.windowDim);

    const bool on = lamp.getToggleState();

    if (on)
    {
        // Strength 40 gives opacity 0.4. This layer holds the warm pixels unlit, so it goes under
        // the amber one, which it would otherwise dull.
        g.setOpacity ((float) (dial.getValue() / 100.0));
        drawLayer (faceBlue, window.windowBlue);
    }

    g.setOpacity ((float) (dial.getValue() / 100.0));
    drawLayer (faceAmber, window.windowAmber);
    // Back to full, so that the glow does not fade with Strength.
    g.setOpacity (1.0f);

    if (on)
    {
        if (sampled)
            g.drawImageAt (window.windowGlow, 0, 0, false);
        else
            g.drawImage (expanseGlow, glowArea(), juce::RectanglePlacement::stretchToFit, false);
    }
}

// The panel's glow rectangle scaled to the window.
juce::Rectangle<float> Editor::glowArea() const
{
    return toJuce (panelGeometry::panelToWindow (panelGeometry::glow, getWidth(), getHeight()));
}

void Editor::resized()
{
    // Fixed rectangles of the panel picture; they do not follow the window's size.
    if (showingAbout())
    {
        aboutButton.setBounds (158, 265, 110, 21);
        aboutButton.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xffd5dce0));
    }
    else
    {
        aboutButton.setBounds (toJuce (panelGeometry::aboutLink));
        aboutButton.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xffabbdc4));
    }

    aboutButton.setFont (plainFont (11.0f), false, juce::Justification::centred);

    aboutPage.setBounds (getLocalBounds());
    dial.setBounds (toJuce (panelGeometry::dial));
    lamp.setBounds (toJuce (panelGeometry::lamp));
}
