/*
 * Computes the panel layers, the lettering cut-outs and the knob frames pixel by pixel from source
 * pictures. A Panel first stretches the label rows into its dim copy, then splits that copy into
 * dim, amber and blue layers. The glow and the logo are cut directly from the face by thresholding
 * its red channel, and a knob frame blends two equally placed knob pictures by angle. Coordinates
 * are fixed pixel positions, so the pictures must have the expected size.
 */
#include "StraightPixels.h"

#include "editor/KnobSector.h"

#include <algorithm>
#include <cmath>

namespace straight
{
void warpLabelBand (const juce::Image& face, juce::Image& faceDim)
{
    // Reading from the untouched face keeps rows already written to faceDim from feeding later
    // ones.
    const juce::Image::BitmapData source (face, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target (faceDim, juce::Image::BitmapData::readWrite);

    for (int y = 838; y <= 909; ++y)
    {
        for (int x = 450; x <= 999; ++x)
        {
            const int d = std::min (x - 450, 1000 - x);
            // The shift fades in over 35 columns at each side: 0 at x = 450, the full 19 rows from
            // x = 485 to 965.
            const float e = 19.0f * std::clamp ((float) d / 35.0f, 0.0f, 1.0f);
            const float Y = (float) y;
            float s;

            // Three joined pieces: rows above the label stretch, the label moves down unscaled,
            // rows below it shrink. With e = 19, 10 source rows fill 29, rows 848 to 878 land on
            // 867 to 897, and 32 rows squeeze into 13. With e = 0 each row maps to itself.
            if (Y < 848.0f + e)
                s = (Y - 838.0f) * 10.0f / ((848.0f + e) - 838.0f) + 838.0f;
            else if (Y < 878.0f + e)
                s = Y - e;
            else
                s = (Y - (878.0f + e)) * 32.0f / (910.0f - (878.0f + e)) + 878.0f;

            // At y = 909 with e = 0 this reads row 910 too, so the face needs at least 911 rows.
            const int y0 = (int) s;
            const float f = s - (float) y0;
            target.setPixelColour (x, y, source.getPixelColour (x, y0).interpolatedWith (source.getPixelColour (x, y0 + 1), f));
        }
    }
}

void deriveVariants (juce::Image& faceDim, juce::Image& faceAmber, juce::Image& faceBlue)
{
    const juce::Image::BitmapData dim (faceDim, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData amber (faceAmber, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData blue (faceBlue, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < faceDim.getHeight(); ++y)
    {
        for (int x = 0; x < faceDim.getWidth(); ++x)
        {
            // Read before the write below, because dim is both source and target.
            const auto o = dim.getPixelColour (x, y);
            const float r = o.getFloatRed(), g = o.getFloatGreen(), b = o.getFloatBlue();
            const float n = std::min ({ r, g, b });
            // Weighting the smallest channel darkens saturated light but keeps greys: (1, 0.5, 0)
            // gives about 0.10, while grey 0.5 stays 0.5.
            const float L = (0.7152f * g + 0.2126f * r + 0.0722f * b) * 0.18f + n * 0.82f;
            const auto t = juce::Colour::fromFloatRGBA (0.89f * L, 0.97f * L, L, 1.0f);
            const auto dimmed = t.interpolatedWith (o, 0.15f);

            dim.setPixelColour (x, y, dimmed);
            // Equal red and blue counts as blue, so neutral greys are transparent here.
            amber.setPixelColour (x, y, r > b ? o : juce::Colours::transparentBlack);
            blue.setPixelColour (x, y, b >= r ? o : dimmed);
        }
    }
}

juce::Image glowMask (const juce::Image& face)
{
    juce::Image mask (juce::Image::ARGB, 222, 54, true);

    for (int y = 0; y <= 53; ++y)
    {
        for (int x = 0; x <= 221; ++x)
        {
            const float red = face.getPixelAt (613 + x, 266 + y).getFloatRed();

            if (11 <= x && x <= 211 && 10 <= y && y <= 43)
            {
                // Red 0.32 or less is clear, 0.52 half covered, 0.72 or more solid.
                const float a = std::clamp ((red - 0.32f) * 2.5f, 0.0f, 1.0f);
                mask.setPixelAt (x, y, juce::Colours::white.withAlpha (a));
            }
        }
    }

    return mask;
}

juce::Image expanseGlow (const juce::Image& face)
{
    juce::Image glow (juce::Image::ARGB, 222, 54, true);
    auto mask = glowMask (face);

    {
        // The inner scope ends the drawing context before the image is returned.
        juce::Graphics g (glow);
        juce::DropShadow (juce::Colour (0xff00bbff), 8, { 0, 0 }).drawForImage (g, mask);
        g.setColour (juce::Colour (0xffacffff));
        g.drawImageAt (mask, 0, 0, true);
    }

    return glow;
}

juce::Image logo (const juce::Image& face)
{
    juce::Image result (juce::Image::ARGB, 610, 54, true);

    for (int y = 0; y <= 53; ++y)
    {
        for (int x = 0; x <= 609; ++x)
        {
            const auto c = face.getPixelAt (419 + x, 138 + y);
            const float a = std::clamp ((c.getFloatRed() - 0.13f) * 5.0f, 0.0f, 1.0f);
            result.setPixelAt (x, y, c.withAlpha (a));
        }
    }

    return result;
}

juce::Image knobFrame (const juce::Image& knobNeutral, const juce::Image& knobAmber, float v)
{
    juce::Image frame (juce::Image::ARGB, 300, 300, true);
    const juce::Image::BitmapData target (frame, juce::Image::BitmapData::writeOnly);
    const juce::Image::BitmapData neutral (knobNeutral, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData amber (knobAmber, juce::Image::BitmapData::readOnly);

    const knobSector::Sector sector (v);

    for (int y = 0; y < 300; ++y)
    {
        for (int x = 0; x < 300; ++x)
        {
            const float theta = atan2f ((float) x - 149.5f, 149.5f - (float) y);
            // Wrapped to half a turn either side of the sector's centre, which points down at v =
            // 0, left at 0.5 and up at 1.
            const float delta = remainderf (theta + knobSector::pi - v * knobSector::pi, knobSector::turn);
            const float w = sector.weightAt (delta);
            const auto n = neutral.getPixelColour (x, y);
            const float L = 0.2126f * n.getFloatRed() + 0.7152f * n.getFloatGreen() + 0.0722f * n.getFloatBlue();
            const auto tint = juce::Colour::fromFloatRGBA (0.94f * L, 0.98f * L, L, n.getFloatAlpha());
            target.setPixelColour (x, y, tint.interpolatedWith (amber.getPixelColour (x, y), w));
        }
    }

    return frame;
}

juce::Image loadKnob (const void* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size)
        .getClippedImage ({ 227, 237, 800, 800 })
        .rescaled (300, 300, juce::Graphics::highResamplingQuality);
}

Panel::Panel (const juce::Image& face)
    : faceDim (face.createCopy())
    , faceAmber (juce::Image::ARGB, face.getWidth(), face.getHeight(), true)
    , faceBlue (face.createCopy())
{
    // Must come first: deriveVariants reads the warped faceDim, so all three layers share the
    // moved label.
    warpLabelBand (face, faceDim);
    deriveVariants (faceDim, faceAmber, faceBlue);
}
}
