#pragma once

#include "PanelGeometry.h"

#include <juce_graphics/juce_graphics.h>

// The panel geometry's rectangles as the framework's.
namespace panelGeometry
{
inline juce::Rectangle<int> toJuce (Area a)
{
    return { a.x, a.y, a.width, a.height };
}

inline juce::Rectangle<float> toJuce (AreaF a)
{
    return { a.x, a.y, a.width, a.height };
}
}
