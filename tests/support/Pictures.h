/*
 * Decodes the two PNGs embedded in BinaryData and compares two images byte by byte. A mismatch
 * comes back as text naming the pixel and both colours, so a test can expect an empty string and
 * print the reason when it fails.
 */
#pragma once

#include <BinaryData.h>
#include <juce_graphics/juce_graphics.h>

#include <string>

// The embedded pictures, decoded as the editor decodes them, and image comparison.
namespace pictures
{
inline juce::Image face()
{
    return juce::ImageFileFormat::loadFrom (BinaryData::face_png, (size_t) BinaryData::face_pngSize);
}

inline juce::Image halo()
{
    return juce::ImageFileFormat::loadFrom (BinaryData::halo_png, (size_t) BinaryData::halo_pngSize);
}

// The stored bytes of two images: "" when identical, else where they first differ.
inline std::string firstDifference (const juce::Image& a, const juce::Image& b)
{
    if (a.getFormat() != b.getFormat() || a.getBounds() != b.getBounds())
        return "format or size differ";

    // The check above leaves one format and one size for both images, so the loops can take their
    // bounds and byte count from a and da alone.
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);

    // Scans row by row, so the pixel reported is the leftmost differing one in the topmost
    // differing row.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            for (int i = 0; i < da.pixelStride; ++i)
                if (da.getPixelPointer (x, y)[i] != db.getPixelPointer (x, y)[i])
                    return "pixel (" + std::to_string (x) + ", " + std::to_string (y) + ") differs: "
                           + a.getPixelAt (x, y).toDisplayString (true).toStdString() + " vs "
                           + b.getPixelAt (x, y).toDisplayString (true).toStdString();

    return {};
}
}
