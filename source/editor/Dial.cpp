#include "Dial.h"

#include <cmath>

Dial::Dial()
    : Dial (editorPictures::knobs())
{
}

Dial::Dial (const editorPictures::Knobs& knobs)
    : knobPixels (knobs.shades)
{
}

Dial::~Dial() = default;

void Dial::paint (juce::Graphics& g)
{
    const auto v = (float) (getValue() / 100.0);

    // 2.8797934 rad is 165 degrees: the pointer sweeps from -165 at 0 to +165 at 1,
    // with 0 straight up and positive angles clockwise.
    const auto angle = (v + v - 1.0f) * 2.8797934f;

    if (! juce::exactlyEqual (v, frameValue)) // a NaN never equals, so it rebuilds too
    {
        knobFrame = knobPixels.render (v);
        frameValue = v;
    }

    const auto r = getLocalBounds().toFloat();
    g.drawImage (knobFrame, r, juce::RectanglePlacement::stretchToFit, false);

    const auto cx = r.getX() + 0.5f * r.getWidth();
    const auto cy = r.getY() + 0.5f * r.getHeight();
    const auto s = std::sin (angle);
    const auto c = std::cos (angle);
    const juce::Point<float> inner { cx + 0.215f * r.getWidth() * s, cy - 0.215f * r.getWidth() * c };
    const juce::Point<float> outer { cx + 0.308f * r.getWidth() * s, cy - 0.308f * r.getWidth() * c };

    g.setColour (juce::Colours::ivory);
    g.drawLine (juce::Line<float> (inner, outer), 1.8f);
}
