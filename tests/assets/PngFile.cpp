/*
 * Loads PNG files into memory and decodes them with libpng, asking for no conversions, so the
 * pixels stay as stored. readPng reads the whole file, checks the signature and lets decode pull
 * the bytes through a callback; then chunkTypes walks the same bytes for the chunk list. A libpng
 * error jumps back into decode, which returns false, and readPng turns that into an exception.
 * committedAsset keeps each decoded picture in a map for the life of the process.
 */
#include "PngFile.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

// The spread between the strongest and weakest channel: 0 for any grey, 1 for red 1.0, green 0.6,
// blue 0.0.
float PngFile::chroma (int x, int y) const
{
    const float r = red (x, y), g = green (x, y), b = blue (x, y);
    return std::max ({ r, g, b }) - std::min ({ r, g, b });
}

namespace
{
std::vector<std::string> chunkTypes (const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::string> types;
    size_t at = 8; // past the signature
    while (at + 8 <= bytes.size())
    {
        // Lengths are stored high byte first, so 00 00 00 0D is 13.
        const size_t length = (size_t { bytes[at] } << 24) | (size_t { bytes[at + 1] } << 16) | (size_t { bytes[at + 2] } << 8) | bytes[at + 3];
        types.emplace_back (reinterpret_cast<const char*> (&bytes[at + 4]), 4);
        // The length counts only the data; the other 12 bytes are length, type and checksum, 4
        // each. A 13-byte header chunk at 8 leads to the next at 33.
        at += 12 + length;
    }
    return types;
}

// Borrows the bytes, which must outlive the decoding; `offset` is the next byte to hand out.
struct ReadState
{
    const std::vector<std::uint8_t>* bytes;
    size_t offset;
};

// libpng expects exactly `count` bytes or no return at all. png_error does not return: it jumps to
// the setjmp in decode.
void readFromMemory (png_structp png, png_bytep out, png_size_t count)
{
    auto* state = static_cast<ReadState*> (png_get_io_ptr (png));
    if (state->offset + count > state->bytes->size())
        png_error (png, "truncated file");
    std::copy_n (state->bytes->data() + state->offset, count, out);
    state->offset += count;
}

// Decodes into `file`; false on a libpng error.
bool decode (const std::vector<std::uint8_t>& bytes, PngFile& file)
{
    png_structp png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct (png);
    // setjmp gives 0 at first and nonzero when a later libpng call fails, so both failures share
    // this cleanup. Testing `info` first keeps png_jmpbuf away from a null `png`.
    if (info == nullptr || setjmp (png_jmpbuf (png)))
    {
        png_destroy_read_struct (&png, &info, nullptr);
        return false;
    }
    ReadState state { &bytes, 0 };
    png_set_read_fn (png, &state, readFromMemory);
    png_read_info (png, info);
    file.width = static_cast<int> (png_get_image_width (png, info));
    file.height = static_cast<int> (png_get_image_height (png, info));
    file.bitDepth = png_get_bit_depth (png, info);
    file.colourType = png_get_color_type (png, info);
    file.interlace = png_get_interlace_type (png, info);
    file.channels = png_get_channels (png, info);
    const size_t stride = png_get_rowbytes (png, info);
    file.pixels.resize (stride * static_cast<size_t> (file.height));
    // The rows point into `pixels`, so it is sized beforehand and must not be resized until the
    // image is read.
    std::vector<png_bytep> rows;
    for (int y = 0; y < file.height; ++y)
        rows.push_back (file.pixels.data() + stride * static_cast<size_t> (y));
    png_read_image (png, rows.data());
    png_destroy_read_struct (&png, &info, nullptr);
    return true;
}
}

PngFile readPng (const std::string& path)
{
    std::ifstream stream (path, std::ios::binary);
    if (! stream)
        throw std::runtime_error ("cannot open " + path);
    const std::vector<std::uint8_t> bytes ((std::istreambuf_iterator<char> (stream)), std::istreambuf_iterator<char>());
    PngFile file;
    // The size test comes first because the signature check reads 8 bytes.
    if (bytes.size() < 8 || png_sig_cmp (bytes.data(), 0, 8) != 0 || ! decode (bytes, file))
        throw std::runtime_error ("cannot decode " + path);
    file.chunks = chunkTypes (bytes);
    return file;
}

const PngFile& committedAsset (const std::string& fileName)
{
    // Map entries stay put when others are added, so returned references remain valid. If reading
    // throws, nothing is stored and the next call tries again.
    static std::map<std::string, PngFile> cache;
    auto found = cache.find (fileName);
    if (found == cache.end())
        found = cache.emplace (fileName, readPng (std::string (QUELOR_ASSETS_DIR) + "/" + fileName)).first;
    return found->second;
}
