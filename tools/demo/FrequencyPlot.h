#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// A labelled line plot over a logarithmic frequency axis, drawn with the
// framework's graphics and saved as PNG.
struct FrequencyPlot
{
    struct Curve
    {
        juce::String label;
        juce::Colour colour;
        std::vector<double> values; // one value per bin, in the y axis's unit
    };

    juce::String title, yLabel;
    double binWidth = 1.0;
    double lowFrequency = 20.0, highFrequency = 20000.0;
    double lowValue = -60.0, highValue = 0.0, valueStep = 10.0;
    std::vector<Curve> curves;
    std::vector<std::pair<double, juce::String>> markers; // vertical lines with a note

    juce::Image draw (int width = 1200, int height = 700) const;
    bool save (const juce::File& file, juce::String& error) const;
};
