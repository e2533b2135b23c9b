#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's one kind of font: the default typeface, regular, not
// underlined, at a height in pixels.
inline juce::Font plainFont (float height)
{
    return juce::Font (juce::FontOptions (height));
}
