#pragma once

#include <juce_graphics/juce_graphics.h>

// The four control-page layers exactly as drawing them stretched over the
// window at a 1:1 pixel scale samples them. A repaint at that size and scale
// blends these instead of scaling the panel-sized images again, with the same
// result; any other size or scale draws the panel-sized images.
struct WindowLayers
{
    WindowLayers() = default;

    // Layers that sample() made, handed on as images alone (the shared cache
    // keeps images): the sampled area is found again from the blue layer's
    // coverage, as sample() found it.
    WindowLayers (juce::Image dim, juce::Image blue, juce::Image amber, juce::Image glow);

    // The layers drawn into a window of `bounds`, the glow into `glowArea` of
    // it: two on a helper thread, two on this one. Nothing may write to the
    // images meanwhile.
    static WindowLayers sample (const juce::Image& faceDim, const juce::Image& faceBlue, const juce::Image& faceAmber, const juce::Image& expanseGlow, juce::Rectangle<int> bounds, juce::Rectangle<float> glowArea);

    juce::Image windowDim, windowBlue, windowAmber, windowGlow;

    // Where the stretched panel covers whole pixels. Its partly covered edge is
    // always drawn from the panel-sized images, because a partial opacity
    // rounds differently on top of a partial cover.
    juce::Rectangle<int> sampledArea;

    // Where `layer`, an opaque panel image drawn stretched over the layer's
    // bounds, covers whole pixels: the opaque rectangle inside its partly
    // covered rim. The coverage depends on the geometry alone, so every opaque
    // panel image sampled alike gives the same area.
    static juce::Rectangle<int> whollyCovered (const juce::Image& layer);
};
