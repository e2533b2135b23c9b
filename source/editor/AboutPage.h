#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The About page: the back plate with the maker's name, the product name cut
// from the panel and the credits, laid out in a design space of 768 x 512 that
// is stretched over the page's bounds, and the links to the maker's web site
// and support server at fixed window rectangles on top. The editor lays it
// over its whole window and shows it in place of the controls.
//
// Its two pictures are made when the page is first shown: most openings of
// the editor never turn the page.
class AboutPage : public juce::Component
{
public:
    AboutPage();
    ~AboutPage() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void visibilityChanged() override;

    // Draws the page in its design space; the caller has put the scaling in place.
    void paintAbout (juce::Graphics& g);

    juce::HyperlinkButton websiteLink;
    juce::HyperlinkButton supportLink;
    juce::Image halo; // the back plate
    juce::Image logo; // the product-name lettering

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPage)
};
