#pragma once

#include <juce_graphics/juce_graphics.h>

// The per-pixel work behind the editor's panel images: painting only composites
// the results. Every function walks image rows directly (see PixelMath.h) and
// yields the same 8-bit values as the plain colour formulas written with one
// getPixelColour/setPixelColour per pixel. The rectangles read from the panel
// are those of PanelGeometry.h.
namespace panelPixels
{
// The control page's three panel layers, each of the panel's size.
struct Layers
{
    juce::Image faceDim; // the warped panel, unlit: a cool grey keeping 15 % of each pixel's colour
    juce::Image faceAmber; // the warped panel's warm pixels (red above blue) on transparency
    juce::Image faceBlue; // the warped panel's cool pixels lit, its warm ones unlit
};

// The layers of `face`, the panel as drawn: the STRENGTH label lowered below
// the knob, then every pixel of the warped panel sorted warm or cool and
// dimmed. The work is shared between this thread and one helper, which is
// joined before this returns.
Layers deriveLayers (const juce::Image& face);

// The lamp lettering glowing cyan, the size of the glow rectangle: the letters
// keyed from red, a sky-blue drop shadow of radius 8, the letters on top in
// solid pale cyan.
juce::Image makeExpanseGlow (const juce::Image& face);

// The product-name lettering on transparency: red 0.13 or less is clear, red
// 0.33 or more opaque, the lettering keeps its own colours.
juce::Image makeLogo (const juce::Image& face);

// --- The steps of the above, each on its own -------------------------------

// Moves the STRENGTH label 19 px down, below the knob's bounds: rewrites rows
// 838 to 909, columns 450 to 999 of `warped` from `face`. Rows 848 to 877 shift
// down by up to 19 px (full shift from column 485 to 965, tapering to none at
// columns 450 and 1000); the plain rows above are stretched, those below squeezed.
void warpLabelBand (const juce::Image& face, const juce::Image& warped);

// Turns `faceDim` (the warped panel) in place into the unlit panel and fills
// `faceAmber` and `faceBlue` from it. All three images have the same size.
void deriveVariants (const juce::Image& faceDim, const juce::Image& faceAmber, const juce::Image& faceBlue);

// The same for the rows in `rows` alone, reading the warped panel from
// `source` (which may be `dim` itself) on bitmaps the caller has opened. A
// pixel depends on nothing but itself, so threads can share the rows out, and
// rows the warp leaves alone can be read from the panel as drawn. The bitmaps
// are opened beforehand because opening one for writing notifies the image's
// listeners, which must not happen on two threads at once.
void deriveVariantRows (const juce::Image::BitmapData& source, const juce::Image::BitmapData& dim, const juce::Image::BitmapData& amber, const juce::Image::BitmapData& blue, juce::Range<int> rows);

// The lamp lettering keyed from red inside the glow window (columns 11 to 211,
// rows 10 to 43 of the glow rectangle): white at alpha clamp((red - 0.32) * 2.5).
juce::Image makeGlowMask (const juce::Image& face);

// Paints the glow for `mask` into the transparent `glow`: a sky-blue drop shadow
// of radius 8, then the letters themselves in solid pale cyan.
void paintGlow (const juce::Image& mask, const juce::Image& glow);
}
