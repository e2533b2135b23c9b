#include "PanelPixels.h"

#include "PixelMath.h"

namespace panelPixels
{
namespace
{
    constexpr int bandTop = 838, bandBottom = 909;
    constexpr int bandLeft = 450, bandRight = 999;

    // The label's displacement in a column of the band: 0 at column 450, 19 from
    // column 485 to 965, back down to 19/35 at column 999.
    float displacementAt (int x) noexcept
    {
        const int d = juce::jmin (x - bandLeft, 1000 - x);
        return 19.0f * juce::jlimit (0.0f, 1.0f, (float) d / 35.0f);
    }

    // The source row (with its fraction) that lands on row y of a column shifted by e.
    float sourceRowFor (int y, float e) noexcept
    {
        const auto row = (float) y;

        if (row < 848.0f + e)
            return (row - 838.0f) * 10.0f / ((848.0f + e) - 838.0f) + 838.0f;

        if (row < 878.0f + e)
            return row - e;

        return (row - (878.0f + e)) * 32.0f / (910.0f - (878.0f + e)) + 878.0f;
    }
}

void warpLabelBand (const juce::Image& face, const juce::Image& warped)
{
    const juce::Image::BitmapData source (face, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target (warped, juce::Image::BitmapData::readWrite);

    for (int x = bandLeft; x <= bandRight; ++x)
    {
        const auto e = displacementAt (x);

        for (int y = bandTop; y <= bandBottom; ++y)
        {
            const auto s = sourceRowFor (y, e);
            const auto y0 = (int) s;
            const auto f = s - (float) y0;

            const auto upper = pixelMath::read (pixelMath::pixelAt (source, x, y0), source.pixelFormat);
            const auto lower = pixelMath::read (pixelMath::pixelAt (source, x, y0 + 1), source.pixelFormat);
            pixelMath::store (pixelMath::pixelAt (target, x, y), target.pixelFormat, pixelMath::interpolate (upper, lower, f));
        }
    }
}

void deriveVariants (const juce::Image& faceDim, const juce::Image& faceAmber, const juce::Image& faceBlue)
{
    const juce::Image::BitmapData dim (faceDim, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData amber (faceAmber, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData blue (faceBlue, juce::Image::BitmapData::readWrite);

    const pixelMath::UnitTable unit;
    const auto ownShare = (juce::uint32) juce::roundToInt (0.15f * 255.0f);
    const juce::PixelARGB clear { 0, 0, 0, 0 };

    for (int y = 0; y < dim.height; ++y)
    {
        auto* dimPixel = dim.getLinePointer (y);
        auto* amberPixel = amber.getLinePointer (y);
        auto* bluePixel = blue.getLinePointer (y);

        for (int x = 0; x < dim.width; ++x)
        {
            const auto o = pixelMath::read (dimPixel, dim.pixelFormat);
            const auto r = unit[o.getRed()];
            const auto g = unit[o.getGreen()];
            const auto b = unit[o.getBlue()];
            const auto n = juce::jmin (r, g, b);
            const auto L = (0.7152f * g + 0.2126f * r + 0.0722f * b) * 0.18f + n * 0.82f;
            const juce::PixelARGB tint { 0xff, pixelMath::toByte (0.89f * L), pixelMath::toByte (0.97f * L), pixelMath::toByte (L) };
            const auto litPremultiplied = pixelMath::premultiplied (o);
            const auto dimmed = pixelMath::blendPremultiplied (tint, litPremultiplied, ownShare);
            const bool warm = r > b;

            pixelMath::store (dimPixel, dim.pixelFormat, dimmed);
            pixelMath::storePremultiplied (amberPixel, amber.pixelFormat, warm ? litPremultiplied : clear);
            pixelMath::store (bluePixel, blue.pixelFormat, warm ? dimmed : o);

            dimPixel += dim.pixelStride;
            amberPixel += amber.pixelStride;
            bluePixel += blue.pixelStride;
        }
    }
}

juce::Image makeGlowMask (const juce::Image& face)
{
    juce::Image mask (juce::Image::ARGB, glowWidth, glowHeight, true);

    const juce::Image::BitmapData source (face, glowX, glowY, glowWidth, glowHeight);
    const juce::Image::BitmapData target (mask, juce::Image::BitmapData::writeOnly);
    const pixelMath::UnitTable unit;
    const juce::PixelARGB white { 0xff, 0xff, 0xff, 0xff };

    // Only the window around the lettering is keyed; the pill's bright rim
    // outside it must not glow.
    for (int y = 10; y <= 43; ++y)
    {
        for (int x = 11; x <= 211; ++x)
        {
            const auto red = unit[pixelMath::read (pixelMath::pixelAt (source, x, y), source.pixelFormat).getRed()];
            const auto a = juce::jlimit (0.0f, 1.0f, (red - 0.32f) * 2.5f);
            pixelMath::store (pixelMath::pixelAt (target, x, y), target.pixelFormat, pixelMath::withAlpha (white, a));
        }
    }

    return mask;
}

void paintGlow (const juce::Image& mask, const juce::Image& glow)
{
    juce::Graphics g (glow);
    juce::DropShadow (juce::Colour (0xff00bbff), 8, {}).drawForImage (g, mask);
    g.setColour (juce::Colour (0xffacffff));
    g.drawImageAt (mask, 0, 0, true);
}

juce::Image makeLogo (const juce::Image& face)
{
    juce::Image logo (juce::Image::ARGB, logoWidth, logoHeight, true);

    const juce::Image::BitmapData source (face, logoX, logoY, logoWidth, logoHeight);
    const juce::Image::BitmapData target (logo, juce::Image::BitmapData::writeOnly);
    const pixelMath::UnitTable unit;

    for (int y = 0; y < logoHeight; ++y)
    {
        for (int x = 0; x < logoWidth; ++x)
        {
            const auto c = pixelMath::read (pixelMath::pixelAt (source, x, y), source.pixelFormat);
            const auto a = juce::jlimit (0.0f, 1.0f, (unit[c.getRed()] - 0.13f) * 5.0f);
            pixelMath::store (pixelMath::pixelAt (target, x, y), target.pixelFormat, pixelMath::withAlpha (c, a));
        }
    }

    return logo;
}
}
