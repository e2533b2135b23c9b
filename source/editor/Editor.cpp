#include "Editor.h"

#include "JuceRectangles.h"
#include "processor/ParameterIds.h"
#include "processor/Quelor.h"

namespace
{
juce::Font fontOfHeight (float height)
{
    return juce::Font (juce::FontOptions (height));
}

// The About page is laid out in a design space of this size, scaled to the window.
constexpr float aboutWidth = 768.0f, aboutHeight = 512.0f;
}

Editor::Editor (Quelor& processor)
    : Editor (processor, editorPictures::controlPage())
{
}

Editor::Editor (Quelor& processor, const editorPictures::ControlPage& pictures)
    : AudioProcessorEditor (processor)
    , face (pictures.face)
    , faceDim (pictures.layers.faceDim)
    , faceAmber (pictures.layers.faceAmber)
    , faceBlue (pictures.layers.faceBlue)
    , expanseGlow (pictures.expanseGlow)
    , websiteLink ("korvande.audio", juce::URL ("https://korvande.audio"))
    , supportLink ("Discord support", juce::URL ("https://discord.gg/korvande"))
    , halo (editorPictures::backPlate())
    , logo (editorPictures::logo())
    , lamp ("Expanse")
    , strengthAttachment (processor.parameters, parameterIds::strength, dial)
    , expanseAttachment (processor.parameters, parameterIds::expanse, lamp)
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

    for (auto* link : { &websiteLink, &supportLink })
    {
        link->setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xffb2e7fa));
        link->setFont (fontOfHeight (15.0f), false, juce::Justification::centred);
        addChildComponent (*link);
    }

    addChildComponent (aboutButton);

    // Its URL is empty, so a click opens nothing and only turns the page.
    aboutButton.setName ("Back plate");
    aboutButton.setButtonText ("About");
    aboutButton.setVisible (true);
    aboutButton.onClick = [this]
    {
        showingAbout = ! showingAbout;

        dial.setVisible (! showingAbout);
        lamp.setVisible (! showingAbout);
        websiteLink.setVisible (showingAbout);
        supportLink.setVisible (showingAbout);
        aboutButton.setButtonText (showingAbout ? "Return to controls" : "About");

        resized();
        repaint();
    };

    setSize (panelGeometry::windowWidth, panelGeometry::windowHeight);
}

Editor::~Editor() = default;

void Editor::paint (juce::Graphics& g)
{
    if (showingAbout)
    {
        g.addTransform (juce::AffineTransform::scale ((float) getWidth() / aboutWidth, (float) getHeight() * (1.0f / aboutHeight)));
        paintAbout (g);
        return;
    }

    const auto r = getLocalBounds().toFloat();
    const bool sampled = window.windowDim.getBounds() == getLocalBounds() && g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f;
    const auto drawLayer = [&] (const juce::Image& panelImage, const juce::Image& windowImage)
    {
        if (! sampled)
        {
            g.drawImage (panelImage, r, juce::RectanglePlacement::stretchToFit, false);
            return;
        }

        {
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
        g.setOpacity ((float) (dial.getValue() / 100.0));
        drawLayer (faceBlue, window.windowBlue);
    }

    g.setOpacity ((float) (dial.getValue() / 100.0));
    drawLayer (faceAmber, window.windowAmber);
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

void Editor::paintAbout (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // The back plate without its outer margin: 8 px left and right, 10 px top and bottom.
    constexpr auto plate = panelGeometry::backPlateShown;
    g.drawImage (halo, 0, 0, 768, 512, plate.x, plate.y, plate.width, plate.height, false);

    g.setColour (juce::Colour (0xffd2dce0));
    const auto centred = juce::Justification::centred;

    g.setFont (fontOfHeight (18.0f).withExtraKerningFactor (0.18f));
    g.drawText ("KORVANDE AUDIO", 0, 63, 768, 24, centred, true);

    g.drawImage (logo, 192, 101, 384, 31, 0, 0, logo.getWidth(), logo.getHeight(), false);

    const auto dot = juce::String::charToString ((juce::juce_wchar) 183);
    g.setFont (fontOfHeight (16.0f).withExtraKerningFactor (0.13f));
    g.drawText ("DEPTH  " + dot + "  FOCUS  " + dot + "  EXPANSE", 0, 148, 768, 25, centred, true);

    g.setFont (fontOfHeight (17.0f));
    g.drawText ("VST" + juce::String::charToString ((juce::juce_wchar) 174) + " 3   /   " + "1.0", 0, 188, 768, 23, centred, true);
    g.drawText ("Design, sound and artwork by KORVANDE", 0, 328, 768, 25, centred, true);
    g.drawText ("VST is a registered trademark of", 0, 360, 768, 22, centred, true);
    g.drawText ("Steinberg Media Technologies GmbH.", 0, 381, 768, 22, centred, true);
}

void Editor::resized()
{
    // Fixed rectangles of the panel picture; they do not follow the window's size.
    if (showingAbout)
    {
        aboutButton.setBounds (158, 265, 110, 21);
        aboutButton.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xffd5dce0));
    }
    else
    {
        aboutButton.setBounds (toJuce (panelGeometry::aboutLink));
        aboutButton.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xffabbdc4));
    }

    aboutButton.setFont (fontOfHeight (11.0f), false, juce::Justification::centred);

    websiteLink.setBounds (128, 143, 171, 24);
    supportLink.setBounds (128, 169, 171, 24);
    dial.setBounds (toJuce (panelGeometry::dial));
    lamp.setBounds (toJuce (panelGeometry::lamp));
}
