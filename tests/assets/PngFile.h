#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A PNG decoded with libpng exactly as stored (no gamma or colour handling),
// plus what the file's header and chunk list say about its format.
struct PngFile
{
    int width = 0, height = 0, channels = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    std::vector<std::string> chunks; // chunk types in file order
    std::vector<std::uint8_t> pixels;

    // Stored channel values as fractions from 0 to 1, as the editor reads them.
    float channel (int x, int y, int c) const
    {
        return static_cast<float> (pixels[(static_cast<size_t> (y) * static_cast<size_t> (width) + static_cast<size_t> (x)) * static_cast<size_t> (channels) + static_cast<size_t> (c)]) / 255.0f;
    }
    float red (int x, int y) const { return channel (x, y, 0); }
    float green (int x, int y) const { return channel (x, y, 1); }
    float blue (int x, int y) const { return channel (x, y, 2); }
    int alpha8 (int x, int y) const { return channels == 4 ? pixels[(static_cast<size_t> (y) * static_cast<size_t> (width) + static_cast<size_t> (x)) * 4 + 3] : 255; }
    // ITU-R BT.709 luma of the stored values.
    float luma (int x, int y) const { return 0.2126f * red (x, y) + 0.7152f * green (x, y) + 0.0722f * blue (x, y); }
    float chroma (int x, int y) const;
};

// Reads a PNG file; throws std::runtime_error if it cannot be read or decoded.
PngFile readPng (const std::string& path);

// One of the committed pictures in the assets folder, decoded once per run.
const PngFile& committedAsset (const std::string& fileName);
