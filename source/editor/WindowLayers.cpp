#include "WindowLayers.h"

#include <future>
#include <utility>

WindowLayers::WindowLayers (juce::Image dim, juce::Image blue, juce::Image amber, juce::Image glow)
    : windowDim (std::move (dim)), windowBlue (std::move (blue)), windowAmber (std::move (amber)), windowGlow (std::move (glow)), sampledArea (whollyCovered (windowBlue))
{
}

juce::Rectangle<int> WindowLayers::whollyCovered (const juce::Image& layer)
{
    if (! layer.isValid())
        return {};

    const juce::Image::BitmapData pixels (layer, juce::Image::BitmapData::readOnly);
    const auto opaque = [&pixels] (int x, int y)
    { return pixels.getPixelColour (x, y).getAlpha() == 0xff; };
    auto area = layer.getBounds();

    while (! area.isEmpty() && ! opaque (area.getRight() - 1, area.getCentreY()))
        area.removeFromRight (1);

    while (! area.isEmpty() && ! opaque (area.getCentreX(), area.getBottom() - 1))
        area.removeFromBottom (1);

    while (! area.isEmpty() && ! opaque (area.getX(), area.getCentreY()))
        area.removeFromLeft (1);

    while (! area.isEmpty() && ! opaque (area.getCentreX(), area.getY()))
        area.removeFromTop (1);

    return area;
}

WindowLayers WindowLayers::sample (const juce::Image& faceDim, const juce::Image& faceBlue, const juce::Image& faceAmber, const juce::Image& expanseGlow, juce::Rectangle<int> bounds, juce::Rectangle<float> glowArea)
{
    const auto r = bounds.toFloat();
    const auto sampleOne = [bounds] (const juce::Image& panelImage, juce::Rectangle<float> area)
    {
        juce::Image layer (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
        juce::Graphics (layer).drawImage (panelImage, area, juce::RectanglePlacement::stretchToFit, false);
        return layer;
    };

    // Each layer is drawn into an image of its own from an image nothing
    // writes any more: two on a helper thread, two here.
    WindowLayers layers;
    auto cool = std::async (std::launch::async, [&]
                            { return std::pair { sampleOne (faceDim, r), sampleOne (faceBlue, r) }; });
    layers.windowAmber = sampleOne (faceAmber, r);
    layers.windowGlow = sampleOne (expanseGlow, glowArea);
    std::tie (layers.windowDim, layers.windowBlue) = cool.get();

    // The unlit panel is opaque: where its sample is not, the pixel was only
    // partly covered. (The blue layer, opaque too and kept with its alpha,
    // shows the same cover, which is how the area is found again from the
    // shared images.)
    layers.sampledArea = whollyCovered (layers.windowDim);

    // Inside that area the unlit layer is opaque and is drawn at full opacity,
    // first: kept without alpha, it is copied onto the window instead of
    // blended (the same pixels, a quarter less blending per repaint).
    layers.windowDim = layers.windowDim.convertedToFormat (juce::Image::RGB);
    return layers;
}
