#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The Expanse switch: an invisible toggle laid over the lamp pill of the panel.
// It draws nothing; the editor paints the lit pill and its glowing lettering
// while the switch is on. A click anywhere in its bounds flips it.
class Lamp : public juce::Button
{
public:
    explicit Lamp (const juce::String& name);

    void paintButton (juce::Graphics&, bool, bool) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lamp)
};
