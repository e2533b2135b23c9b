/*
 * Drives live editors and checks their component tree, bounds, link styling, parameter binding,
 * repaints and page turning. Each test builds its own harness, so page and parameters start from
 * the opening state. One pair of helpers records how five children look and compares two such
 * records, so that a page turn can be checked against an earlier state; another helper compares a
 * link with one built on the spot. Repaint counts are cleared between actions, so that a count
 * belongs to the action just made.
 */
#include "support/EditorHarness.h"
#include "support/Pictures.h"

#include <vector>

namespace
{
// What a user sees of one child: whether it shows, where, its text and colour,
// and (for the links) its rendering, which carries font, colour and alignment.
struct ChildLook
{
    bool visible;
    // Relative to the parent, so for the two links this is the place within the About page.
    juce::Rectangle<int> bounds;
    juce::String text;
    // Looked up under the link text colour id for all five children; a child that sets no such
    // colour falls back to its look-and-feel's.
    juce::Colour colour;
    // A snapshot drawn when the record is made, so later changes to the component do not alter it.
    juce::Image rendering;

    static ChildLook of (juce::Component& c)
    {
        // The knob is not a button: the cast yields null and its text stays empty.
        auto* button = dynamic_cast<juce::Button*> (&c);
        return { c.isVisible(),
                 c.getBounds(),
                 button != nullptr ? button->getButtonText() : juce::String(),
                 c.findColour (juce::HyperlinkButton::textColourId),
                 c.createComponentSnapshot (c.getLocalBounds()) };
    }
};

// The knob, the switch, the two links and the page toggle, in that order.
std::vector<ChildLook> looksOf (const EditorHarness& h)
{
    // The page toggle must stay last, because the page-turn test reads its text through back().
    std::vector<ChildLook> looks;

    for (auto* c : std::initializer_list<juce::Component*> { &h.dial(), &h.lamp(), &h.websiteLink(), &h.supportLink(), &h.aboutButton() })
    {
        looks.push_back (ChildLook::of (*c));
        // Replaces the component's own flag. isVisible() ignores the parents, and the links sit
        // inside the About page, so their flag alone cannot tell whether a user sees them.
        looks.back().visible = h.shows (*c);
    }

    return looks;
}

void expectSameLooks (const std::vector<ChildLook>& a, const std::vector<ChildLook>& b)
{
    // Keeps the loop from indexing past the shorter record. A failed ASSERT leaves only this
    // helper; the calling test runs on.
    ASSERT_EQ (a.size(), b.size());

    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ (a[i].visible, b[i].visible) << "child " << i;
        EXPECT_EQ (a[i].bounds, b[i].bounds) << "child " << i;
        EXPECT_EQ (a[i].text, b[i].text) << "child " << i;
        EXPECT_EQ (a[i].colour, b[i].colour) << "child " << i;
        EXPECT_EQ (pictures::firstDifference (a[i].rendering, b[i].rendering), "") << "child " << i;
    }
}

// A link drawn in the font the editor promises: default typeface, regular, not
// underlined, at `height` px, centred, in `colour`. The editor's own link must
// render the same pixels.
void expectLinkLook (juce::HyperlinkButton& link, const juce::String& text, juce::Colour colour, float height)
{
    EXPECT_EQ (link.getButtonText(), text);
    EXPECT_EQ (link.findColour (juce::HyperlinkButton::textColourId), colour) << text;
    EXPECT_EQ (link.getJustificationType(), juce::Justification (juce::Justification::centred)) << text;

    // The reference link needs no URL, since only its pixels are compared. The false passed to
    // setFont turns off fitting the font to the component's height.
    juce::HyperlinkButton expected (text, {});
    expected.setFont (juce::Font (juce::FontOptions (height)), false, juce::Justification::centred);
    expected.setColour (juce::HyperlinkButton::textColourId, colour);
    // Equal bounds give both snapshots the same size and the centred text the same position.
    expected.setBounds (link.getBounds());
    EXPECT_EQ (pictures::firstDifference (link.createComponentSnapshot (link.getLocalBounds()),
                                          expected.createComponentSnapshot (expected.getLocalBounds())),
               "")
        << text << " in a " << height << " px regular font";

    // The font keeps its own height: it is not fitted to the component.
    const auto bounds = link.getBounds();
    // The new width is the text's width in the font really used, plus the button's 6 px margin. A
    // font fitted to the component would take its height from the link's bounds and give another
    // width.
    link.changeWidthToFitText();
    EXPECT_EQ (link.getWidth(), juce::GlyphArrangement::getStringWidthInt (juce::Font (juce::FontOptions (height)), text) + 6) << text;
    // The link belongs to the live editor, so its measured width must not stay behind.
    link.setBounds (bounds);
}
}

TEST (EditorShell, OpensOnTheControlPage)
{
    EditorHarness h;
    auto& editor = *h.editor;

    EXPECT_NE (dynamic_cast<Editor*> (&editor), nullptr) << "createEditor returns the panel editor";
    EXPECT_TRUE (h.processor.hasEditor());
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 427, 320));
    EXPECT_FALSE (editor.isResizable());

    // Back to front: knob, switch, the About page with the two links, the page toggle.
    ASSERT_EQ (editor.getNumChildComponents(), 4);
    // Index 0 is the rearmost child. The links are children of the About page, which is why the
    // editor counts four children and not six.
    const juce::Component* order[] = { &h.dial(), &h.lamp(), &h.aboutPage(), &h.aboutButton() };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (editor.getChildComponent (i), order[i]) << "child " << i;

    EXPECT_EQ (h.websiteLink().getParentComponent(), &h.aboutPage());
    EXPECT_EQ (h.supportLink().getParentComponent(), &h.aboutPage());
    EXPECT_EQ (h.aboutPage().getBounds(), editor.getLocalBounds()) << "the page covers the window";

    EXPECT_TRUE (h.shows (h.dial()));
    EXPECT_TRUE (h.shows (h.lamp()));
    EXPECT_FALSE (h.shows (h.websiteLink()));
    EXPECT_FALSE (h.shows (h.supportLink()));
    EXPECT_TRUE (h.shows (h.aboutButton()));

    // Knob, switch and links share one vertical axis: 149 + 129 / 2, 156 + 115 / 2 and 128 + 171 /
    // 2 all give 213.5, half of the window's 427.
    EXPECT_EQ (h.dial().getBounds(), juce::Rectangle<int> (149, 125, 129, 129));
    EXPECT_EQ (h.lamp().getBounds(), juce::Rectangle<int> (156, 71, 115, 31));
    EXPECT_EQ (h.inWindow (h.websiteLink()), juce::Rectangle<int> (128, 143, 171, 24));
    EXPECT_EQ (h.inWindow (h.supportLink()), juce::Rectangle<int> (128, 169, 171, 24));
    EXPECT_EQ (h.aboutButton().getBounds(), juce::Rectangle<int> (7, 294, 45, 21));

    expectLinkLook (h.aboutButton(), "About", juce::Colour (0xffabbdc4), 11.0f);
    expectLinkLook (h.websiteLink(), "korvande.audio", juce::Colour (0xffb2e7fa), 15.0f);
    expectLinkLook (h.supportLink(), "Discord support", juce::Colour (0xffb2e7fa), 15.0f);

    EXPECT_EQ (h.websiteLink().getURL().toString (false), "https://korvande.audio");
    EXPECT_EQ (h.supportLink().getURL().toString (false), "https://discord.gg/korvande");
    EXPECT_TRUE (h.aboutButton().getURL().isEmpty()) << "the page toggle opens no browser";
}

TEST (EditorShell, KnobAndSwitchFollowTheirParameters)
{
    EditorHarness h;
    auto& dial = h.dial();

    EXPECT_EQ (dial.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (dial.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (dial.getMinimum(), 0.0);
    EXPECT_EQ (dial.getMaximum(), 100.0);
    EXPECT_EQ (dial.getValue(), 40.0) << "the parameter's default";

    EXPECT_TRUE (dial.isDoubleClickReturnEnabled());
    EXPECT_EQ (dial.getDoubleClickReturnValue(), 40.0);

    // The value bubble reads the parameter's text and the suffix.
    EXPECT_EQ (dial.getTextValueSuffix(), " %");
    EXPECT_EQ (dial.getTextFromValue (40.0), "40.00 %");
    EXPECT_EQ (dial.getTextFromValue (7.5), "7.50 %");

    EXPECT_FALSE (h.lamp().getToggleState());

    // Turning the knob sets the parameter; automation moves knob and switch.
    dial.setValue (63.0, juce::sendNotificationSync); // as a drag sets it
    EXPECT_FLOAT_EQ (h.parameter (parameterIds::strength), 63.0f);
    h.automate (parameterIds::strength, 12.0f);
    EXPECT_DOUBLE_EQ (dial.getValue(), 12.0);
    h.automate (parameterIds::expanse, 1.0f);
    EXPECT_TRUE (h.lamp().getToggleState());

    // A new editor opens with the parameters' current values.
    EditorHarness second;
    second.automate (parameterIds::strength, 81.0f);
    second.automate (parameterIds::expanse, 1.0f);
    // The processor must forget the old editor first: createEditorIfNeeded returns the active
    // editor while there is one, and reset would then delete the very object it had just been
    // handed.
    second.processor.editorBeingDeleted (second.editor.get());
    // The argument is evaluated before reset deletes the old editor, so the new one is built while
    // the old one still exists. It can take 81 and "on" only from the parameters, as no automation
    // follows.
    second.editor.reset (second.processor.createEditorIfNeeded());
    EXPECT_DOUBLE_EQ (second.dial().getValue(), 81.0);
    EXPECT_TRUE (second.lamp().getToggleState());
}

TEST (EditorShell, ValueChangesAndSwitchChangesRepaintTheWholeEditor)
{
    EditorHarness h;

    // 70 differs from the default of 40, so this is a real change of value.
    h.automate (parameterIds::strength, 70.0f);
    EXPECT_GE (h.repaints.whole, 1) << "host automation of Strength";

    h.repaints.clear();
    h.dial().setValue (20.0, juce::sendNotificationSync);
    EXPECT_GE (h.repaints.whole, 1) << "a drag of the knob";

    h.repaints.clear();
    h.automate (parameterIds::expanse, 1.0f);
    EXPECT_GE (h.repaints.whole, 1) << "host automation of Expanse";

    h.repaints.clear();
    // The point lies inside the lamp's bounds, x 156 to 270 and y 71 to 101. Expanse was just
    // automated on, so this click turns it off, as the last check expects.
    clickAt (*h.editor, { 200, 85 });
    EXPECT_GE (h.repaints.whole, 1) << "a click on the lamp";
    EXPECT_FALSE (h.lamp().getToggleState());
}

TEST (EditorShell, AboutPageShowsTheLinksAndHidesTheControls)
{
    EditorHarness h;
    // Drops what opening the editor may have counted, leaving only the page turn.
    h.repaints.clear();
    h.turnPage();
    EXPECT_GE (h.repaints.whole, 1);

    EXPECT_FALSE (h.shows (h.dial()));
    EXPECT_FALSE (h.shows (h.lamp()));
    EXPECT_TRUE (h.shows (h.websiteLink()));
    EXPECT_TRUE (h.shows (h.supportLink()));
    EXPECT_EQ (h.inWindow (h.websiteLink()), juce::Rectangle<int> (128, 143, 171, 24));
    EXPECT_EQ (h.inWindow (h.supportLink()), juce::Rectangle<int> (128, 169, 171, 24));
    // The same button serves both pages; it moves, widens and changes its text and colour with the
    // page.
    EXPECT_EQ (h.aboutButton().getBounds(), juce::Rectangle<int> (158, 265, 110, 21));
    expectLinkLook (h.aboutButton(), "Return to controls", juce::Colour (0xffd5dce0), 11.0f);

    // The hidden controls take no clicks: the point over the lamp now hits the page.
    EXPECT_EQ (clickAt (*h.editor, { 200, 85 }), &h.aboutPage());
    // This point is also within the knob's bounds (149 to 277 across, 125 to 253 down), so the
    // link must be the one found there.
    EXPECT_EQ (h.editor->getComponentAt (200, 180), &h.supportLink());
    EXPECT_FALSE (h.lamp().getToggleState());
}

TEST (EditorShell, TwoPageTurnsReturnExactlyToTheOpeningState)
{
    EditorHarness h;
    const auto opening = looksOf (h);
    const auto openingPicture = h.snapshot();

    h.turnPage();
    const auto about = looksOf (h);
    // Shows that the turn really changed something; otherwise the comparisons below would hold
    // even if turnPage did nothing.
    EXPECT_NE (about.back().text, opening.back().text) << "the page toggle's text";

    h.turnPage();
    expectSameLooks (looksOf (h), opening);
    EXPECT_EQ (pictures::firstDifference (h.snapshot(), openingPicture), "");

    // And a second round trip lands on the same About page.
    h.turnPage();
    // The About page is compared with its first showing, so a turn may leave no trace on either
    // page.
    expectSameLooks (looksOf (h), about);
}

TEST (EditorShell, AutomationReachesTheHiddenControlsOnTheAboutPage)
{
    EditorHarness h;
    h.turnPage();
    const auto aboutPicture = h.snapshot();

    h.repaints.clear();
    // The knob is hidden now but stays attached to its parameter and must move from 40 to 100.
    h.automate (parameterIds::strength, 100.0f);
    EXPECT_DOUBLE_EQ (h.dial().getValue(), 100.0);
    EXPECT_GE (h.repaints.whole, 1);

    h.repaints.clear();
    h.automate (parameterIds::expanse, 1.0f);
    EXPECT_TRUE (h.lamp().getToggleState());
    EXPECT_GE (h.repaints.whole, 1);

    EXPECT_EQ (pictures::firstDifference (h.snapshot(), aboutPicture), "") << "no panel layer shows on the About page";

    // Back on the controls, the panel shows what was automated meanwhile.
    h.turnPage();
    // The reference editor gets the same two values without ever leaving the control page, so a
    // stale layer in the first editor would show as a difference.
    EditorHarness fresh;
    fresh.automate (parameterIds::strength, 100.0f);
    fresh.automate (parameterIds::expanse, 1.0f);
    EXPECT_EQ (pictures::firstDifference (h.snapshot(), fresh.snapshot()), "");
}

TEST (EditorShell, ChildrenKeepTheirBoundsWhenTheHostImposesAnotherSize)
{
    EditorHarness h;
    // Exactly twice 427 x 320. Children that scaled with the window would have doubled bounds, the
    // knob for instance 298, 250, 258, 258.
    h.editor->setSize (854, 640);

    EXPECT_EQ (h.dial().getBounds(), juce::Rectangle<int> (149, 125, 129, 129));
    EXPECT_EQ (h.lamp().getBounds(), juce::Rectangle<int> (156, 71, 115, 31));
    EXPECT_EQ (h.aboutButton().getBounds(), juce::Rectangle<int> (7, 294, 45, 21));

    // The panel stretches over the whole window: its bottom right corner is painted.
    const auto picture = h.snapshot();
    // Far outside the 427 x 320 area, so a panel painted at its own size would not reach this
    // pixel.
    EXPECT_EQ (picture.getPixelAt (850, 636).getAlpha(), 255);

    h.turnPage();
    EXPECT_EQ (h.aboutButton().getBounds(), juce::Rectangle<int> (158, 265, 110, 21));
    EXPECT_EQ (h.inWindow (h.websiteLink()), juce::Rectangle<int> (128, 143, 171, 24));
    // The last pixel of an 854 x 640 picture.
    EXPECT_EQ (h.snapshot().getPixelAt (853, 639).getAlpha(), 255) << "the About page's black fill scales too";
}
