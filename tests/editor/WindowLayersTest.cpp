// The control page's layers sampled for the 427 x 320 window, and the area
// where they stand for the panel-sized images.
#include "editor/WindowLayers.h"
#include "editor/PanelPixels.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Every pixel of `image` whose alpha is full lies inside `area`, and every
// pixel inside it has full alpha: "" if so, else the first pixel that breaks it.
std::string opaqueExactlyInside (const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if ((image.getPixelAt (x, y).getAlpha() == 0xff) != area.contains (x, y))
                return "pixel (" + std::to_string (x) + ", " + std::to_string (y) + ")";

    return {};
}
}

TEST (WindowLayers, SampledAreaIsWhereTheStretchedPanelCoversWholePixelsAndIsFoundAgainFromTheImages)
{
    const auto face = pictures::face();
    const auto layers = panelPixels::deriveLayers (face);
    const auto glow = panelPixels::makeExpanseGlow (face);
    const juce::Rectangle<int> window (427, 320);
    const auto made = WindowLayers::sample (layers.faceDim, layers.faceBlue, layers.faceAmber, glow, window, { 180.77f, 78.38f, 65.47f, 15.91f });

    // The opaque panel drawn stretched over the window, here: its fully
    // covered pixels are exactly the sampled area, inside a rim of partial cover.
    juce::Image stretched (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    juce::Graphics (stretched).drawImage (layers.faceDim, window.toFloat(), juce::RectanglePlacement::stretchToFit, false);

    EXPECT_FALSE (made.sampledArea.isEmpty());
    EXPECT_TRUE (window.contains (made.sampledArea));
    EXPECT_EQ (opaqueExactlyInside (stretched, made.sampledArea), "") << made.sampledArea.toString();

    // The unlit layer is kept without alpha, so the area cannot be read from
    // it; layers handed on as images alone (as the shared cache keeps them)
    // find the same area.
    EXPECT_EQ (made.windowDim.getFormat(), juce::Image::RGB);
    const WindowLayers handedOn (made.windowDim, made.windowBlue, made.windowAmber, made.windowGlow);
    EXPECT_EQ (handedOn.sampledArea, made.sampledArea);

    // And the layers are the panel-sized ones drawn stretched, pixel for pixel.
    juce::Image blue (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    juce::Graphics (blue).drawImage (layers.faceBlue, window.toFloat(), juce::RectanglePlacement::stretchToFit, false);
    EXPECT_EQ (pictures::firstDifference (made.windowBlue, blue), "");
}
