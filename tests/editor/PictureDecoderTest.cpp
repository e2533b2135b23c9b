// The editor's own PNG decoding must give exactly what the framework's loader
// gives: the embedded pictures, and PNGs written by libpng with every filter,
// with and without alpha, at widths that leave odd pixels after the four-pixel
// blocks. PNGs outside the fast path must reach the framework's loader.
#include "editor/PictureDecoder.h"
#include "support/Pictures.h"

#include <BinaryData.h>
#include <gtest/gtest.h>
#include <png.h>

#include <vector>

namespace
{
struct Embedded
{
    const char* name;
    const char* data;
    int size;
};

// GoogleTest finds this overload through the namespace of Embedded and uses it in failure
// messages; without it a parameter prints as the raw bytes of the struct.
void PrintTo (const Embedded& picture, std::ostream* out)
{
    *out << picture.name;
}

class EmbeddedPicture : public ::testing::TestWithParam<Embedded>
{
};

// The returned text becomes the last part of the test's name, so it must be unique within the
// suite and hold nothing but letters, digits and underscores.
std::string describe (const ::testing::TestParamInfo<Embedded>& info)
{
    return info.param.name;
}

juce::Image loadedByFramework (const void* data, size_t size)
{
    return juce::ImageFileFormat::loadFrom (data, size);
}

// The ASSERT lines return from this helper alone, so the calling test runs on after a failure.
// They come first because the property comparison dereferences getProperties() of both images.
void expectSameImage (const juce::Image& decoded, const juce::Image& loaded)
{
    ASSERT_TRUE (loaded.isValid());
    ASSERT_TRUE (decoded.isValid());
    EXPECT_EQ (pictures::firstDifference (decoded, loaded), "");
    EXPECT_EQ (decoded.getProperties()->getWithDefault ("originalImageHadAlpha", "missing"),
               loaded.getProperties()->getWithDefault ("originalImageHadAlpha", "missing"));
}
}

TEST_P (EmbeddedPicture, DecodesDirectlyToTheFrameworksPixels)
{
    const auto& picture = GetParam();
    const auto direct = pictureDecoder::decodeDirectly (picture.data, (size_t) picture.size);

    ASSERT_TRUE (direct.isValid()) << "the editor's pictures must take the fast path";
    expectSameImage (direct, loadedByFramework (picture.data, (size_t) picture.size));
    // The direct image was held against the loader's just above, so comparing decode() with it
    // ties all three results together without loading the picture again.
    expectSameImage (pictureDecoder::decode (picture.data, (size_t) picture.size), direct);
}

TEST_P (EmbeddedPicture, AnAreaDecodesToTheSameCrop)
{
    const auto& picture = GetParam();
    const auto loaded = loadedByFramework (picture.data, (size_t) picture.size);
    // The areas are the knob's square, a single corner pixel, a one-row strip from an odd column
    // whose 33 pixels are eight blocks of four and one over, and the picture without its first
    // column and first two rows, which reaches the right and bottom edges. The first spans x 227
    // to 1027 and y 237 to 1037, so a picture put in this suite must be at least that large.
    const juce::Rectangle<int> areas[] = { { 227, 237, 800, 800 }, { 0, 0, 1, 1 }, { 5, 17, 33, 1 }, loaded.getBounds().withTrimmedLeft (1).withTrimmedTop (2) };

    for (const auto& area : areas)
    {
        const auto direct = pictureDecoder::decodeDirectly (picture.data, (size_t) picture.size, area);
        ASSERT_TRUE (direct.isValid()) << area.toString();
        EXPECT_EQ (pictures::firstDifference (direct, loaded.getClippedImage (area)), "") << area.toString();
    }
}

INSTANTIATE_TEST_SUITE_P (Pictures,
                          EmbeddedPicture,
                          ::testing::Values (Embedded { "face", BinaryData::face_png, BinaryData::face_pngSize },
                                             Embedded { "halo", BinaryData::halo_png, BinaryData::halo_pngSize },
                                             Embedded { "neutral", BinaryData::neutral_png, BinaryData::neutral_pngSize },
                                             Embedded { "amber", BinaryData::amber_png, BinaryData::amber_pngSize }),
                          describe);

// The knob's crop square decoded alone must scale to the same 300 x 300 image
// as the crop of the whole picture. (Only pictures with alpha: an opaque
// image is scaled into an uncleared one, whose partly covered edge keeps
// whatever the memory held.)
class KnobPicture : public EmbeddedPicture
{
};

TEST_P (KnobPicture, CropScalesLikeTheCropOfTheWholePicture)
{
    const auto& picture = GetParam();
    // Both sides go through the same rescale, so a difference comes from the crop itself. The
    // clipped image is a view into the whole picture, while decodeArea is asked for the square
    // alone, so this also checks that scaling at the crop's edge does not depend on the pixels
    // around it.
    const juce::Rectangle<int> knobSquare { 227, 237, 800, 800 };
    const auto scaled = [] (const juce::Image& image)
    { return image.rescaled (300, 300, juce::Graphics::highResamplingQuality); };

    EXPECT_EQ (pictures::firstDifference (scaled (pictureDecoder::decodeArea (picture.data, (size_t) picture.size, knobSquare)),
                                          scaled (loadedByFramework (picture.data, (size_t) picture.size).getClippedImage (knobSquare))),
               "");
}

// Tests belong to the fixture they name, so deriving from EmbeddedPicture does not run its tests
// again here, and this fixture needs its own list of pictures.
INSTANTIATE_TEST_SUITE_P (Pictures,
                          KnobPicture,
                          ::testing::Values (Embedded { "neutral", BinaryData::neutral_png, BinaryData::neutral_pngSize },
                                             Embedded { "amber", BinaryData::amber_png, BinaryData::amber_pngSize }),
                          describe);

namespace
{
// A PNG written by libpng from raw samples, with the format, filters and
// extra chunks a case asks for.
struct Encoding
{
    const char* name;
    int colourType = PNG_COLOR_TYPE_RGB;
    // Must be 8 or 16: encode() divides it by 8 to get whole bytes per sample, and a depth of 4
    // would give none.
    int bitDepth = 8;
    int interlace = PNG_INTERLACE_NONE;
    // A mask of libpng's filter flags. With one flag set the rows use that filter; with several,
    // libpng chooses among them row by row.
    int filters = PNG_ALL_FILTERS;
    bool transparentColour = false;
    bool gamma = false;
};

// Grey and palette pictures share the default, one sample per pixel; for a palette that sample is
// the index.
int samplesPerPixel (int colourType)
{
    switch (colourType)
    {
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        default:
            return 1;
    }
}

// libpng hands over its output piece by piece. The io pointer is the block that encode() registers
// with png_set_write_fn, so the pieces join up there in order.
void appendToBlock (png_structp png, png_bytep data, png_size_t length)
{
    static_cast<juce::MemoryBlock*> (png_get_io_ptr (png))->append (data, length);
}

// Random samples, with extra weight on alpha 0 and 255 (where premultiplying
// takes its branches) and on runs that make the filters' predictions matter.
juce::MemoryBlock encode (const Encoding& encoding, int width, int height, juce::int64 seed)
{
    // The same seed gives the same samples, so a failing case can be run again with the same
    // picture.
    juce::Random random (seed);
    const int bytesPerSample = encoding.bitDepth / 8;
    // For 13 pixels of 16-bit RGB this is 13 * 3 * 2 = 78 bytes.
    const auto rowBytes = (size_t) width * (size_t) samplesPerPixel (encoding.colourType) * (size_t) bytesPerSample;
    std::vector<png_byte> pixels (rowBytes * (size_t) height);
    const bool alpha = (encoding.colourType & PNG_COLOR_MASK_ALPHA) != 0;
    const int stride = samplesPerPixel (encoding.colourType) * bytesPerSample;

    for (size_t i = 0; i < pixels.size(); ++i)
    {
        // Alpha is the last sample of a pixel. With 8-bit RGBA 7 pixels wide, a row has 28 bytes
        // and the stride is 4: byte 31 is at 31 % 28 = 3 in its row, and 3 >= 4 - 1 marks it as
        // alpha.
        const bool alphaByte = alpha && (int) (i % rowBytes) % stride >= stride - bytesPerSample;
        // One draw from 0 to 7 sets the odds: alpha is 0 for two values, 255 for three and random
        // for the other three. A colour byte copies the one above it for three values, except in
        // the first row, which has none above. Palette indices ignore the draw and stay from 0 to
        // 3, within the four colours set below.
        const auto choice = random.nextInt (8);

        if (alphaByte)
            pixels[i] = choice < 2 ? 0 : (choice < 5 ? 255 : (png_byte) random.nextInt (256));
        else if (encoding.colourType == PNG_COLOR_TYPE_PALETTE)
            pixels[i] = (png_byte) random.nextInt (4);
        else
            pixels[i] = choice < 3 && i >= rowBytes ? pixels[i - rowBytes] : (png_byte) random.nextInt (256);
    }

    juce::MemoryBlock block;
    auto png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    auto info = png_create_info_struct (png);

    // libpng reports an error by jumping back here, where setjmp then returns non-zero. This has
    // to stand before the calls that can fail. The test is marked as failed and gets an empty
    // block.
    if (setjmp (png_jmpbuf (png)))
    {
        png_destroy_write_struct (&png, &info);
        ADD_FAILURE() << "libpng could not write the test picture";
        return {};
    }

    png_set_write_fn (png, &block, appendToBlock, nullptr);
    png_set_IHDR (png, info, (png_uint_32) width, (png_uint_32) height, encoding.bitDepth, encoding.colourType, encoding.interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter (png, PNG_FILTER_TYPE_BASE, encoding.filters);

    png_color palette[] = { { 10, 200, 30 }, { 250, 0, 90 }, { 0, 0, 0 }, { 255, 255, 255 } };
    if (encoding.colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE (png, info, palette, 4);

    // For an RGB picture this names black as the one colour to be shown as transparent.
    png_color_16 transparent { 0, 0, 0, 0, 0 };
    if (encoding.transparentColour)
        png_set_tRNS (png, info, nullptr, 0, &transparent);

    if (encoding.gamma)
        png_set_gAMA (png, info, 0.45455);

    // The row pointers lead into `pixels`, so both vectors must live until png_write_png has
    // returned.
    std::vector<png_bytep> rows ((size_t) height);
    for (int y = 0; y < height; ++y)
        rows[(size_t) y] = pixels.data() + (size_t) y * rowBytes;

    png_set_rows (png, info, rows.data());
    // Writes the header, the rows and the end chunk in one call, so the palette, transparency,
    // gamma and rows must be set before it. The rows are given whole even for an interlaced
    // picture; libpng splits them into passes itself.
    png_write_png (png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct (&png, &info);
    return block;
}

struct Written
{
    Encoding encoding;
    int width, height;
};

void PrintTo (const Written& written, std::ostream* out)
{
    *out << written.encoding.name << " " << written.width << " x " << written.height;
}

// PrintTo's spaces are not allowed in a test name, so this builds the form "rgbPaeth_61x33".
std::string nameOf (const ::testing::TestParamInfo<Written>& info)
{
    return std::string (info.param.encoding.name) + "_" + std::to_string (info.param.width) + "x" + std::to_string (info.param.height);
}

class WrittenPicture : public ::testing::TestWithParam<Written>
{
protected:
    // The seed comes from the size alone, 61033 for 61 x 33, so encodings of the same colour type
    // and depth get identical samples at one size and differ only in how they are written.
    juce::MemoryBlock bytes() const
    {
        const auto& param = GetParam();
        return encode (param.encoding, param.width, param.height, param.width * 1000 + param.height);
    }
};

// Separate fixture types keep the two sets of cases apart, as each test runs for the cases given
// to its own fixture.
class FastPathPicture : public WrittenPicture
{
};

class OtherPicture : public WrittenPicture
{
};
}

TEST_P (FastPathPicture, DecodesDirectlyToTheFrameworksPixels)
{
    const auto block = bytes();
    const auto direct = pictureDecoder::decodeDirectly (block.getData(), block.getSize());

    ASSERT_TRUE (direct.isValid()) << "8-bit RGB and RGBA take the fast path";
    expectSameImage (direct, loadedByFramework (block.getData(), block.getSize()));
}

// An invalid image is how decodeDirectly declines a picture; decode() must still return what the
// loader gives for the same bytes.
TEST_P (OtherPicture, IsLeftToTheFramework)
{
    const auto block = bytes();

    EXPECT_FALSE (pictureDecoder::decodeDirectly (block.getData(), block.getSize()).isValid());
    expectSameImage (pictureDecoder::decode (block.getData(), block.getSize()), loadedByFramework (block.getData(), block.getSize()));
}

namespace
{
std::vector<Written> fastPathCases()
{
    const Encoding encodings[] = {
        { "rgbNone", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, PNG_FILTER_NONE },
        { "rgbSub", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, PNG_FILTER_SUB },
        { "rgbUp", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, PNG_FILTER_UP },
        { "rgbAverage", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, PNG_FILTER_AVG },
        { "rgbPaeth", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, PNG_FILTER_PAETH },
        { "rgbMixed", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, PNG_ALL_FILTERS },
        { "rgbaNone", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, PNG_FILTER_NONE },
        { "rgbaSub", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, PNG_FILTER_SUB },
        { "rgbaUp", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, PNG_FILTER_UP },
        { "rgbaAverage", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, PNG_FILTER_AVG },
        { "rgbaPaeth", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, PNG_FILTER_PAETH },
        { "rgbaMixed", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, PNG_ALL_FILTERS },
    };

    std::vector<Written> cases;

    // Widths 1 and 3 never fill a block of four, 4 fills one exactly, 7 leaves three pixels over
    // and 61 leaves one. The first pair is spelled out because the list's type cannot be deduced
    // from bare braces.
    for (const auto& encoding : encodings)
        for (const auto& [width, height] : { std::pair { 1, 1 }, { 3, 5 }, { 4, 4 }, { 7, 9 }, { 61, 33 } })
            cases.push_back ({ encoding, width, height });

    return cases;
}

std::vector<Written> otherCases()
{
    // Fields left out keep the defaults of Encoding. The values are positional, so the last two
    // entries must repeat the defaults to reach their flag.
    const Encoding encodings[] = {
        { "grey", PNG_COLOR_TYPE_GRAY },
        { "greyAlpha", PNG_COLOR_TYPE_GRAY_ALPHA },
        { "palette", PNG_COLOR_TYPE_PALETTE },
        { "rgb16Bit", PNG_COLOR_TYPE_RGB, 16 },
        { "rgbaInterlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_ADAM7 },
        { "rgbTransparentColour", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, PNG_ALL_FILTERS, true },
        { "rgbGamma", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, PNG_ALL_FILTERS, false, true },
    };

    std::vector<Written> cases;

    for (const auto& encoding : encodings)
        cases.push_back ({ encoding, 13, 11 });

    return cases;
}
}

INSTANTIATE_TEST_SUITE_P (Filters, FastPathPicture, ::testing::ValuesIn (fastPathCases()), nameOf);
INSTANTIATE_TEST_SUITE_P (Formats, OtherPicture, ::testing::ValuesIn (otherCases()), nameOf);

namespace
{
// A damaged copy of the panel picture, changed by `damage`.
struct Damage
{
    const char* name;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    // It changes the block in place.
    void (*damage) (juce::MemoryBlock&);
};

class DamagedPicture : public ::testing::TestWithParam<Damage>
{
};

void PrintTo (const Damage& damage, std::ostream* out)
{
    *out << damage.name;
}

std::string damageName (const ::testing::TestParamInfo<Damage>& info)
{
    return info.param.name;
}
}

TEST_P (DamagedPicture, IsNotDecodedDirectly)
{
    // The block holds its own copy of the bytes, so the damage does not reach the embedded picture
    // that other tests read.
    juce::MemoryBlock block (BinaryData::face_png, (size_t) BinaryData::face_pngSize);
    GetParam().damage (block);

    EXPECT_FALSE (pictureDecoder::decodeDirectly (block.getData(), block.getSize()).isValid());
}

// The end chunk is 12 bytes: a length, a type and a checksum of four each, with no data. Flipping
// 0x10 changes a single bit halfway through the file and leaves its size alone. Byte 1 is the 'P'
// of the PNG signature. Shrinking with setSize keeps the front of the block.
INSTANTIATE_TEST_SUITE_P (
    Damage,
    DamagedPicture,
    ::testing::Values (Damage { "truncatedInsideTheData", [] (juce::MemoryBlock& b)
                                { b.setSize (b.getSize() / 2); } },
                       Damage { "withoutTheEndChunk", [] (juce::MemoryBlock& b)
                                { b.setSize (b.getSize() - 12); } },
                       Damage { "aByteOfTheDataFlipped", [] (juce::MemoryBlock& b)
                                { static_cast<char*> (b.getData())[b.getSize() / 2] ^= 0x10; } },
                       Damage { "notAPng", [] (juce::MemoryBlock& b)
                                { static_cast<char*> (b.getData())[1] = 'Q'; } }),
    damageName);
