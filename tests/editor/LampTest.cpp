/*
 * Checks that the lamp is an invisible click area: it paints nothing itself, yet toggles Expanse
 * across its whole rectangle. The first test uses a lamp on its own, the others one inside a live
 * editor, where the click must also reach the parameter.
 */
#include "support/EditorHarness.h"
#include "support/Pictures.h"

namespace
{
// Stops at the first pixel with any alpha; an image without pixels counts as transparent.
bool fullyTransparent (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

    return true;
}
}

TEST (Lamp, DrawsNothingInAnyState)
{
    Lamp lamp ("Expanse");
    lamp.setBounds (0, 0, 115, 31);
    EXPECT_EQ (lamp.getButtonText(), "Expanse");
    EXPECT_TRUE (lamp.getClickingTogglesState());

    for (const bool on : { false, true })
        for (const auto state : { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown })
        {
            // Covers all six pairs of toggle and mouse state. The snapshot holds the lamp alone,
            // with no panel behind it.
            lamp.setToggleState (on, juce::dontSendNotification);
            lamp.setState (state);
            EXPECT_TRUE (fullyTransparent (lamp.createComponentSnapshot (lamp.getLocalBounds()))) << "on " << on << ", state " << state;
        }
}

TEST (Lamp, AClickAnywhereInItsBoundsTogglesExpanse)
{
    EditorHarness h;
    auto& lamp = h.lamp();
    ASSERT_EQ (lamp.getBounds(), juce::Rectangle<int> (156, 71, 115, 31));

    // The four corners of the rectangle lie outside the pictured pill's rim.
    const juce::Point<int> corners[] = { { 156, 71 }, { 270, 71 }, { 156, 101 }, { 270, 101 } };
    // Expanse starts off and flips with each click; after four clicks it is off again, which the
    // checks outside the rectangle rely on.
    bool expected = false;

    for (const auto corner : corners)
    {
        EXPECT_EQ (clickAt (*h.editor, corner), &lamp) << corner.toString();
        expected = ! expected;
        EXPECT_EQ (lamp.getToggleState(), expected) << corner.toString();
        EXPECT_EQ (h.parameter (parameterIds::expanse), expected ? 1.0f : 0.0f) << "the click reaches the parameter";
    }

    // Just outside the rectangle nothing toggles.
    for (const auto outside : { juce::Point<int> (155, 80), juce::Point<int> (271, 80), juce::Point<int> (200, 70) })
    {
        // Right and bottom edges are exclusive: 156 + 115 = 271 is the first column outside, 270
        // the last inside.
        EXPECT_NE (clickAt (*h.editor, outside), &lamp);
        EXPECT_FALSE (lamp.getToggleState());
    }
}

TEST (Lamp, HoverAndPressRepaintButChangeNothingOnScreen)
{
    EditorHarness h;
    const auto before = h.snapshot();

    // The lamp starts in the normal state, so this order makes each setState a real change;
    // setting the current state again would repaint nothing.
    for (const auto state : { juce::Button::buttonOver, juce::Button::buttonDown, juce::Button::buttonNormal })
    {
        h.repaints.clear();
        h.lamp().setState (state);
        EXPECT_GE (h.repaints.whole, 1) << "state " << state;
        EXPECT_EQ (pictures::firstDifference (h.snapshot(), before), "") << "state " << state;
    }
}
