#pragma once

#include <juce_graphics/juce_graphics.h>

// The colour arithmetic of juce::Colour and juce::Image::BitmapData, inlined for
// loops that walk image rows directly. Each helper returns exactly the 8-bit
// values that the framework's per-pixel calls produce, so the editor's images
// come out the same as with getPixelColour, setPixelColour and interpolatedWith,
// only without a call, a format switch and an address computation per pixel.
namespace pixelMath
{
// A stored channel as the fraction that Colour::getFloatRed and friends return.
struct UnitTable
{
    UnitTable() noexcept
    {
        for (int i = 0; i < 256; ++i)
            value[i] = (float) i / 255.0f;
    }

    float operator[] (juce::uint8 channel) const noexcept { return value[channel]; }

    float value[256];
};

// Colour::fromFloatRGBA's conversion of one component.
inline juce::uint8 toByte (float fraction) noexcept
{
    return fraction <= 0.0f ? 0 : (fraction >= 1.0f ? 255 : (juce::uint8) juce::roundToInt (fraction * 255.0f));
}

// The unpremultiplied colour at a pixel, as BitmapData::getPixelColour reads it.
inline juce::PixelARGB read (const juce::uint8* pixel, juce::Image::PixelFormat format) noexcept
{
    switch (format)
    {
        case juce::Image::RGB:
        {
            const auto& rgb = *reinterpret_cast<const juce::PixelRGB*> (pixel);
            return { 0xff, rgb.getRed(), rgb.getGreen(), rgb.getBlue() };
        }
        case juce::Image::ARGB:
            return reinterpret_cast<const juce::PixelARGB*> (pixel)->getUnpremultiplied();
        case juce::Image::SingleChannel:
            return { *pixel, *pixel, *pixel, *pixel };
        case juce::Image::UnknownFormat:
        default:
            return { 0, 0, 0, 0 };
    }
}

// Stores an already premultiplied colour the way BitmapData::setPixelColour does.
inline void storePremultiplied (juce::uint8* pixel, juce::Image::PixelFormat format, juce::PixelARGB premultiplied) noexcept
{
    switch (format)
    {
        case juce::Image::RGB:
            reinterpret_cast<juce::PixelRGB*> (pixel)->set (premultiplied);
            break;
        case juce::Image::ARGB:
            reinterpret_cast<juce::PixelARGB*> (pixel)->set (premultiplied);
            break;
        case juce::Image::SingleChannel:
            *pixel = premultiplied.getAlpha();
            break;
        case juce::Image::UnknownFormat:
        default:
            break;
    }
}

inline juce::PixelARGB premultiplied (juce::PixelARGB colour) noexcept
{
    colour.premultiply();
    return colour;
}

// Stores an unpremultiplied colour: BitmapData::setPixelColour.
inline void store (juce::uint8* pixel, juce::Image::PixelFormat format, juce::PixelARGB colour) noexcept
{
    storePremultiplied (pixel, format, premultiplied (colour));
}

// Colour::interpolatedWith with the proportion already turned into 0 to 255:
// both colours premultiplied, blended, unpremultiplied again.
inline juce::PixelARGB blendPremultiplied (juce::PixelARGB firstPremultiplied, juce::PixelARGB secondPremultiplied, juce::uint32 amount) noexcept
{
    firstPremultiplied.tween (secondPremultiplied, amount);
    firstPremultiplied.unpremultiply();
    return firstPremultiplied;
}

// Colour::interpolatedWith on unpremultiplied colours.
inline juce::PixelARGB interpolate (juce::PixelARGB colour, juce::PixelARGB other, float proportionOfOther) noexcept
{
    if (proportionOfOther <= 0.0f)
        return colour;

    if (proportionOfOther >= 1.0f)
        return other;

    return blendPremultiplied (premultiplied (colour), premultiplied (other), (juce::uint32) juce::roundToInt (proportionOfOther * 255.0f));
}

// Colour::withAlpha (float) on an unpremultiplied colour.
inline juce::PixelARGB withAlpha (juce::PixelARGB colour, float alpha) noexcept
{
    colour.setAlpha (toByte (alpha));
    return colour;
}

inline juce::uint8* pixelAt (const juce::Image::BitmapData& data, int x, int y) noexcept
{
    return data.data + (size_t) y * (size_t) data.lineStride + (size_t) x * (size_t) data.pixelStride;
}
}
