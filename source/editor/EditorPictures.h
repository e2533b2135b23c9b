#pragma once

#include "KnobPixels.h"
#include "PanelPixels.h"
#include "WindowLayers.h"

#include <juce_graphics/juce_graphics.h>

// The editor's pictures, decoded and derived once and shared by every editor
// of the process through the framework's image cache (juce::ImageCache). The
// cache keeps a picture while any editor holds it and for a while after the
// last one lets go, so that a window opened again finds its pictures ready;
// then it frees them. No picture is changed once made, so editors share them
// without copies and see exactly the pixels they would have made themselves.
//
// Call these on the message thread, as every editor call is: the cache is
// touched there alone. Helper threads only decode and derive, and hand their
// results back.
namespace editorPictures
{
enum class Picture
{
    face,
    faceDim,
    faceAmber,
    faceBlue,
    expanseGlow,
    windowDim,
    windowBlue,
    windowAmber,
    windowGlow,
    knobTint,
    knobLit,
    halo,
    logo
};

// The key a picture has in juce::ImageCache.
juce::int64 cacheKey (Picture picture) noexcept;

// How long pictures stay in the cache once no editor holds them: long enough
// for a producer who closes a window and opens it again (or another
// instance's) to find them. The cache looks every two seconds, so they go
// between this and two seconds later.
inline constexpr int keptAfterUseMilliseconds = 30000;

// What the control page paints: the panel as drawn, its three layers, the
// lamp glow and the layers sampled for the 427 x 320 window.
struct ControlPage
{
    juce::Image face;
    panelPixels::Layers layers;
    juce::Image expanseGlow;
    WindowLayers window;
};

// The control page's pictures; what the cache lacks is made now. Where the
// knob pictures are missing too, they are decoded meanwhile on a helper
// thread, for the dial that the editor builds next.
ControlPage controlPage();

// The two shades a dial's frame blends between, made from the knob pictures
// unlit and lit (each cropped to the square around the knob and scaled to
// 300 x 300). Only the shades are kept: a dial paints from them alone.
struct Knobs
{
    KnobPixels::Shades shades;
};

Knobs knobs();

// The About page's back plate, and the product-name lettering cut from the panel.
juce::Image backPlate();
juce::Image logo();
}
