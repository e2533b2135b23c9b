/*
 * Draws a set of curves over a logarithmic frequency axis and saves the picture as PNG. Two
 * mappings, from hertz to x and from value to y, place the grid, markers and curves alike, so
 * these stay aligned whatever ranges the caller sets. Painting goes from back to front: grid with
 * its numbers, dashed markers, clipped curves, then titles and legend. Drawing reads the fields
 * and changes none, so they must be filled in beforehand.
 */
#include "FrequencyPlot.h"

#include "SafeFileWrite.h"

#include <cmath>

namespace
{
const juce::Colour background { 0xff15181c }, grid { 0xff2c333a }, text { 0xffd2dce0 };

// Gives 500 as "500", 2000 as "2k" and 1500 as "1.5k"; whole thousands drop the decimal.
juce::String frequencyText (double hz)
{
    if (hz < 1000.0)
        return juce::String (juce::roundToInt (hz));
    const double kilo = hz / 1000.0;
    return (juce::exactlyEqual (kilo, std::floor (kilo)) ? juce::String (juce::roundToInt (kilo)) : juce::String (kilo, 1)) + "k";
}
}

juce::Image FrequencyPlot::draw (int width, int height) const
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);

    const juce::Rectangle<float> area (80.0f, 60.0f, static_cast<float> (width) - 110.0f, static_cast<float> (height) - 130.0f);
    // Equal ratios take equal widths: from 20 to 20000 Hz, 200 Hz lies a third of the way along.
    // Both limits must be above zero for the logarithm.
    const auto xOf = [&] (double hz)
    { return area.getX() + area.getWidth() * static_cast<float> (std::log (hz / lowFrequency) / std::log (highFrequency / lowFrequency)); };
    // Values beyond the axis are pinned to its edge, so a very low level runs along the bottom
    // line.
    const auto yOf = [&] (double value)
    { return area.getBottom() - area.getHeight() * static_cast<float> ((std::clamp (value, lowValue, highValue) - lowValue) / (highValue - lowValue)); };

    g.setFont (juce::FontOptions (15.0f));
    for (const double decade : { 10.0, 100.0, 1000.0, 10000.0 })
        for (int multiple = 1; multiple <= 9; ++multiple)
        {
            const double hz = decade * multiple;
            if (hz < lowFrequency || hz > highFrequency)
                continue;
            g.setColour (multiple == 1 ? grid.brighter (0.4f) : grid);
            g.drawVerticalLine (juce::roundToInt (xOf (hz)), area.getY(), area.getBottom());
            if (multiple == 1 || multiple == 2 || multiple == 5)
            {
                g.setColour (text);
                g.drawText (frequencyText (hz), juce::Rectangle<float> (xOf (hz) - 30.0f, area.getBottom() + 6.0f, 60.0f, 18.0f), juce::Justification::centred);
            }
        }
    // The small allowance keeps the top line when repeated adding overshoots highValue slightly.
    for (double value = lowValue; value <= highValue + 1e-9; value += valueStep)
    {
        g.setColour (grid);
        g.drawHorizontalLine (juce::roundToInt (yOf (value)), area.getX(), area.getRight());
        g.setColour (text);
        g.drawText (juce::String (juce::roundToInt (value)), juce::Rectangle<float> (area.getX() - 60.0f, yOf (value) - 9.0f, 52.0f, 18.0f), juce::Justification::centredRight);
    }

    for (const auto& [hz, note] : markers)
    {
        g.setColour (text.withAlpha (0.6f));
        const float x = xOf (hz);
        for (float y = area.getY(); y < area.getBottom(); y += 8.0f)
            g.drawVerticalLine (juce::roundToInt (x), y, std::min (y + 4.0f, area.getBottom()));
        g.drawText (note, juce::Rectangle<float> (x + 4.0f, area.getY() + 4.0f, 320.0f, 18.0f), juce::Justification::centredLeft);
    }

    g.saveState();
    g.reduceClipRegion (area.toNearestInt());
    for (const auto& curve : curves)
    {
        juce::Path path;
        bool started = false;
        // Bin 0 is 0 Hz, which has no place on a logarithmic axis.
        for (size_t bin = 1; bin < curve.values.size(); ++bin)
        {
            const double hz = static_cast<double> (bin) * binWidth;
            // Bins up to a tenth beyond either limit are kept so that the line reaches the border,
            // where the clip region cuts it. Leaving out a non-finite value joins the points on
            // either side of it.
            if (hz < lowFrequency * 0.9 || hz > highFrequency * 1.1 || ! std::isfinite (curve.values[bin]))
                continue;
            const juce::Point<float> point (xOf (hz), yOf (curve.values[bin]));
            if (started)
                path.lineTo (point);
            else
                path.startNewSubPath (point);
            started = true;
        }
        g.setColour (curve.colour);
        g.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved));
    }
    g.restoreState();
    auto& labels = g;

    labels.setColour (text);
    labels.setFont (juce::FontOptions (22.0f));
    labels.drawText (title, juce::Rectangle<int> (0, 14, width, 30), juce::Justification::centred);
    labels.setFont (juce::FontOptions (16.0f));
    labels.drawText ("frequency (Hz)", juce::Rectangle<int> (0, height - 44, width, 20), juce::Justification::centred);
    labels.saveState();
    // The turn is about the centre of the box below, so the label stays centred on the plot's
    // height and reads upwards.
    labels.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, 24.0f, area.getCentreY()));
    labels.drawText (yLabel, juce::Rectangle<float> (24.0f - 200.0f, area.getCentreY() - 10.0f, 400.0f, 20.0f), juce::Justification::centred);
    labels.restoreState();

    // Legend along the bottom.
    float x = area.getX();
    for (const auto& curve : curves)
    {
        labels.setColour (curve.colour);
        labels.fillRect (x, static_cast<float> (height) - 18.0f, 24.0f, 4.0f);
        labels.setColour (text);
        labels.drawText (curve.label, juce::Rectangle<float> (x + 30.0f, static_cast<float> (height) - 26.0f, 260.0f, 20.0f), juce::Justification::centredLeft);
        // The next entry starts after 30 pixels of swatch and gap, the label's own width and 10
        // more.
        x += 40.0f + juce::GlyphArrangement::getStringWidth (labels.getCurrentFont(), curve.label);
    }
    return image;
}

bool FrequencyPlot::save (const juce::File& file, juce::String& error) const
{
    return writePngThroughTemporary (file, draw(), error);
}
