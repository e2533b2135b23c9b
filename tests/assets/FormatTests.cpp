// The four pictures must decode to exactly the sizes and channel layouts that
// the editor's fixed rectangles assume, and carry no chunk that would make a
// decoder change the stored values (gamma, colour profile, colour space).

#include "PngFile.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <string>

namespace
{
struct FormatCase
{
    const char* file;
    int width, height, colourType;
};

class PictureFormat : public testing::TestWithParam<FormatCase>
{
};

TEST_P (PictureFormat, HasExactSizeLayoutAndNoColourChunks)
{
    const auto& expected = GetParam();
    const PngFile& png = committedAsset (expected.file);
    EXPECT_EQ (png.width, expected.width);
    EXPECT_EQ (png.height, expected.height);
    EXPECT_EQ (png.bitDepth, 8);
    EXPECT_EQ (png.colourType, expected.colourType);
    EXPECT_EQ (png.interlace, PNG_INTERLACE_NONE);

    ASSERT_FALSE (png.chunks.empty());
    EXPECT_EQ (png.chunks.front(), "IHDR");
    EXPECT_EQ (png.chunks.back(), "IEND");
    // No transparency chunk either: the panel must decode opaque.
    for (const char* forbidden : { "gAMA", "cHRM", "sRGB", "iCCP", "cICP", "sBIT", "tRNS", "PLTE" })
        EXPECT_EQ (std::count (png.chunks.begin(), png.chunks.end(), forbidden), 0) << expected.file << " has " << forbidden;
}

INSTANTIATE_TEST_SUITE_P (Assets,
                          PictureFormat,
                          testing::Values (FormatCase { "face.png", 1448, 1086, PNG_COLOR_TYPE_RGB },
                                           FormatCase { "halo.png", 1448, 1086, PNG_COLOR_TYPE_RGBA },
                                           FormatCase { "neutral.png", 1254, 1254, PNG_COLOR_TYPE_RGBA },
                                           FormatCase { "amber.png", 1254, 1254, PNG_COLOR_TYPE_RGBA }),
                          [] (const auto& testCase)
                          { return std::string (testCase.param.file).substr (0, std::string (testCase.param.file).find ('.')); });
}
