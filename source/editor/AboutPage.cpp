/*
 * Paints a fixed 768 x 512 layout through one scaling transform, while the two links are child
 * components that sit above it and are placed in unscaled coordinates. Becoming visible is what
 * fetches the pictures, so painting only draws what is already held. Once fetched, they stay with
 * the page for its lifetime, even while it is hidden.
 */
#include "AboutPage.h"

#include "EditorPictures.h"
#include "PanelGeometry.h"
#include "PlainFont.h"

namespace
{
// The page is laid out in a design space of this size, stretched over its bounds.
constexpr float designWidth = 768.0f, designHeight = 512.0f;
}

AboutPage::AboutPage()
    : websiteLink ("korvande.audio", juce::URL ("https://korvande.audio"))
    , supportLink ("Discord support", juce::URL ("https://discord.gg/korvande"))
{
    for (auto* link : { &websiteLink, &supportLink })
    {
        link->setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xffb2e7fa));
        link->setFont (plainFont (15.0f), false, juce::Justification::centred);
        addAndMakeVisible (*link);
    }
}

AboutPage::~AboutPage() = default;

void AboutPage::visibilityChanged()
{
    // Both pictures are fetched together, so testing one is enough, and later showings skip the
    // work.
    if (isVisible() && halo.isNull())
    {
        halo = editorPictures::backPlate();
        logo = editorPictures::logo();
    }
}

void AboutPage::paint (juce::Graphics& g)
{
    // The axes scale separately: at 427 x 320 the factors are about 0.556 and 0.625.
    g.addTransform (juce::AffineTransform::scale ((float) getWidth() / designWidth, (float) getHeight() * (1.0f / designHeight)));
    paintAbout (g);
}

void AboutPage::paintAbout (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // The back plate without its outer margin: 8 px left and right, 10 px top and bottom.
    constexpr auto plate = panelGeometry::backPlateShown;
    g.drawImage (halo, 0, 0, 768, 512, plate.x, plate.y, plate.width, plate.height, false);

    g.setColour (juce::Colour (0xffd2dce0));
    const auto centred = juce::Justification::centred;

    g.setFont (plainFont (18.0f).withExtraKerningFactor (0.18f));
    g.drawText ("KORVANDE AUDIO", 0, 63, 768, 24, centred, true);

    g.drawImage (logo, 192, 101, 384, 31, 0, 0, logo.getWidth(), logo.getHeight(), false);

    // The middle dot, built from its code so that the source stays plain ASCII.
    const auto dot = juce::String::charToString ((juce::juce_wchar) 183);
    g.setFont (plainFont (16.0f).withExtraKerningFactor (0.13f));
    g.drawText ("DEPTH  " + dot + "  FOCUS  " + dot + "  EXPANSE", 0, 148, 768, 25, centred, true);

    g.setFont (plainFont (17.0f));
    // Drops the last part of the version: 1.4.2 would show as 1.4.
    g.drawText ("VST" + juce::String::charToString ((juce::juce_wchar) 174) + " 3   /   " + juce::String (JucePlugin_VersionString).upToLastOccurrenceOf (".", false, false), 0, 188, 768, 23, centred, true);
    g.drawText ("Design, sound and artwork by KORVANDE", 0, 328, 768, 25, centred, true);
    g.drawText ("VST is a registered trademark of", 0, 360, 768, 22, centred, true);
    g.drawText ("Steinberg Media Technologies GmbH.", 0, 381, 768, 22, centred, true);
}

void AboutPage::resized()
{
    // Window rectangles: they do not follow the page's size.
    websiteLink.setBounds (128, 143, 171, 24);
    // In a window 320 high, the links span 143 to 193, between the version line, which ends near
    // 132, and the credits, which start at 205.
    supportLink.setBounds (128, 169, 171, 24);
}
