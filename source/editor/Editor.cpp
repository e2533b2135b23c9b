#include "Editor.h"

#include "PanelPixels.h"
#include "PictureDecoder.h"
#include "TwoHalves.h"
#include "processor/ParameterIds.h"
#include "processor/Quelor.h"

#include <BinaryData.h>

#include <cstring>

namespace
{
juce::Font fontOfHeight (float height)
{
    return juce::Font (juce::FontOptions (height));
}

// The About page is laid out in a design space of this size, scaled to the window.
constexpr float aboutWidth = 768.0f, aboutHeight = 512.0f;
}

// A future made by std::async waits for its thread when it is destroyed, so
// the helper is joined also when construction throws before halo takes its
// picture.
Editor::Editor (Quelor& processor)
    : Editor (processor, std::async (std::launch::async, []
                                     { return pictureDecoder::decode (BinaryData::halo_png, (size_t) BinaryData::halo_pngSize); }))
{
}

Editor::Editor (Quelor& processor, std::future<juce::Image> backPlate)
    : AudioProcessorEditor (processor)
    , face (pictureDecoder::decode (BinaryData::face_png, (size_t) BinaryData::face_pngSize))
    // faceDim and faceBlue get every pixel from the derivation in the body, so
    // they start blank instead of as copies of the panel.
    , faceDim (face.getFormat(), face.getWidth(), face.getHeight(), false)
    , faceAmber (juce::Image::ARGB, face.getWidth(), face.getHeight(), true)
    , faceBlue (face.getFormat(), face.getWidth(), face.getHeight(), false)
    , expanseGlow (juce::Image::ARGB, panelPixels::glowWidth, panelPixels::glowHeight, true)
    , websiteLink ("korvande.audio", juce::URL ("https://korvande.audio"))
    , supportLink ("Discord support", juce::URL ("https://discord.gg/korvande"))
    , halo (backPlate.get())
    , logo (makeLogo())
    , lamp ("Expanse")
    , strengthAttachment (processor.parameters, parameterIds::strength, dial)
    , expanseAttachment (processor.parameters, parameterIds::expanse, lamp)
{
    // Range, value, double-click value and value text come from the attachment.
    dial.setName ("Strength");
    dial.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    dial.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    dial.setPopupDisplayEnabled (true, true, this, 2000);
    dial.setTextValueSuffix (" %");

    addAndMakeVisible (dial);
    addAndMakeVisible (lamp);

    // The logo and the glow read the unwarped face; their rectangles lie
    // outside the warped band anyway. The layers must come from the warped panel.
    warpLabelBand();
    deriveVariants();
    buildExpanseGlow();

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

    setSize (427, 320);
    sampleLayersForWindow();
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
    const bool sampled = windowDim.getBounds() == getLocalBounds() && g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f;
    const auto drawLayer = [&] (const juce::Image& panelImage, const juce::Image& windowImage)
    {
        if (! sampled)
        {
            g.drawImage (panelImage, r, juce::RectanglePlacement::stretchToFit, false);
            return;
        }

        {
            const juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (sampledArea);
            g.drawImageAt (windowImage, 0, 0, false);
        }

        const juce::Graphics::ScopedSaveState state (g);
        g.excludeClipRegion (sampledArea);
        g.drawImage (panelImage, r, juce::RectanglePlacement::stretchToFit, false);
    };

    drawLayer (faceDim, windowDim);

    const bool on = lamp.getToggleState();

    if (on)
    {
        g.setOpacity ((float) (dial.getValue() / 100.0));
        drawLayer (faceBlue, windowBlue);
    }

    g.setOpacity ((float) (dial.getValue() / 100.0));
    drawLayer (faceAmber, windowAmber);
    g.setOpacity (1.0f);

    if (on)
    {
        if (sampled)
            g.drawImageAt (windowGlow, 0, 0, false);
        else
            g.drawImage (expanseGlow, glowArea(), juce::RectanglePlacement::stretchToFit, false);
    }
}

// The panel's glow rectangle scaled to the window.
juce::Rectangle<float> Editor::glowArea() const
{
    return { (float) (getWidth() * panelPixels::glowX) / 1448.0f,
             (float) (getHeight() * panelPixels::glowY) / 1086.0f,
             (float) (getWidth() * panelPixels::glowWidth) / 1448.0f,
             (float) (getHeight() * panelPixels::glowHeight) / 1086.0f };
}

void Editor::sampleLayersForWindow()
{
    const auto bounds = getLocalBounds();
    const auto r = bounds.toFloat();
    const auto glow = glowArea();
    const auto sample = [bounds] (const juce::Image& panelImage, juce::Rectangle<float> area)
    {
        juce::Image layer (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
        juce::Graphics (layer).drawImage (panelImage, area, juce::RectanglePlacement::stretchToFit, false);
        return layer;
    };

    // Each layer is drawn into an image of its own from an image nothing
    // writes any more: two on a helper thread, two here.
    auto cool = std::async (std::launch::async, [&]
                            { return std::pair { sample (faceDim, r), sample (faceBlue, r) }; });
    windowAmber = sample (faceAmber, r);
    windowGlow = sample (expanseGlow, glow);
    std::tie (windowDim, windowBlue) = cool.get();

    // The unlit panel is opaque: where its sample is not, the pixel was only partly covered.
    const juce::Image::BitmapData pixels (windowDim, juce::Image::BitmapData::readOnly);
    const auto opaque = [&pixels] (int x, int y)
    { return pixels.getPixelColour (x, y).getAlpha() == 0xff; };
    auto area = getLocalBounds();

    while (! area.isEmpty() && ! opaque (area.getRight() - 1, area.getCentreY()))
        area.removeFromRight (1);

    while (! area.isEmpty() && ! opaque (area.getCentreX(), area.getBottom() - 1))
        area.removeFromBottom (1);

    while (! area.isEmpty() && ! opaque (area.getX(), area.getCentreY()))
        area.removeFromLeft (1);

    while (! area.isEmpty() && ! opaque (area.getCentreX(), area.getY()))
        area.removeFromTop (1);

    sampledArea = area;

    // Inside that area the unlit layer is opaque and is drawn at full opacity,
    // first: kept without alpha, it is copied onto the window instead of
    // blended (the same pixels, a quarter less blending per repaint).
    windowDim = windowDim.convertedToFormat (juce::Image::RGB);
}

void Editor::paintAbout (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // The back plate without its outer margin: 8 px left and right, 10 px top and bottom.
    g.drawImage (halo, 0, 0, 768, 512, 8, 10, 1432, 1066, false);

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
        aboutButton.setBounds (7, 294, 45, 21);
        aboutButton.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xffabbdc4));
    }

    aboutButton.setFont (fontOfHeight (11.0f), false, juce::Justification::centred);

    websiteLink.setBounds (128, 143, 171, 24);
    supportLink.setBounds (128, 169, 171, 24);
    dial.setBounds (149, 125, 129, 129);
    lamp.setBounds (156, 71, 115, 31);
}

juce::Image Editor::makeLogo() const
{
    return panelPixels::makeLogo (face);
}

void Editor::warpLabelBand()
{
    // faceDim holds only the warped rows until the derivation: the panel as
    // drawn first, then the warp over part of it.
    const auto rows = panelPixels::warpedRows;

    {
        const juce::Image::BitmapData source (face, 0, rows.getStart(), face.getWidth(), rows.getLength(), juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData target (faceDim, 0, rows.getStart(), face.getWidth(), rows.getLength(), juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < rows.getLength(); ++y)
            std::memcpy (target.getLinePointer (y), source.getLinePointer (y), (size_t) (face.getWidth() * source.pixelStride));
    }

    panelPixels::warpLabelBand (face, faceDim);
}

void Editor::deriveVariants()
{
    const juce::Image::BitmapData panel (face, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData dim (faceDim, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData amber (faceAmber, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData blue (faceBlue, juce::Image::BitmapData::readWrite);

    // The warped rows are read from faceDim, every other row from the panel.
    const auto derive = [&] (juce::Range<int> rows)
    {
        const auto warped = panelPixels::warpedRows;

        for (const auto& piece : { juce::Range<int> (rows.getStart(), juce::jmin (rows.getEnd(), warped.getStart())),
                                   rows.getIntersectionWith (warped),
                                   juce::Range<int> (juce::jmax (rows.getStart(), warped.getEnd()), rows.getEnd()) })
            if (! piece.isEmpty())
                panelPixels::deriveVariantRows (warped.contains (piece.getStart()) ? dim : panel, dim, amber, blue, piece);
    };

    // Every pixel depends only on itself. The bitmaps are opened above, on
    // this thread alone.
    inTwoHalves (dim.height, [&] (int begin, int end)
                 { derive ({ begin, end }); });
}

void Editor::buildExpanseGlow()
{
    panelPixels::paintGlow (panelPixels::makeGlowMask (face), expanseGlow);
}
