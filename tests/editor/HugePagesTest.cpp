// The editor's large pictures live in huge-page memory; apart from where their
// pixels are, they must be the framework's software images.
#include "editor/HugePages.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <tuple>

namespace
{
constexpr size_t twoMegabytes = (size_t) 2 << 20;

// The same drawing on any image: a fill, a gradient, a scaled picture, text.
void drawOnto (juce::Image& image)
{
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0x80203040));
    g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0.0f, 0.0f, juce::Colours::transparentBlack, 300.0f, 200.0f, false));
    g.fillEllipse (10.0f, 20.0f, 250.0f, 150.0f);
    g.drawImage (pictures::face(), juce::Rectangle<float> (0.0f, 0.0f, 177.0f, 133.0f));
    g.setColour (juce::Colours::white);
    g.drawText ("QUELOR", 0, 0, 300, 200, juce::Justification::centred);
}

// Whether the system hands out huge pages when a program asks for them.
bool systemOffersHugePages()
{
    std::ifstream setting ("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline (setting, text);
    return text.find ("[always]") != std::string::npos || text.find ("[madvise]") != std::string::npos;
}

// How much of the mapping that holds `address` the system backs with huge pages (kB).
long hugePageKilobytesAt (const void* address)
{
    std::ifstream maps ("/proc/self/smaps");
    std::string line;
    const auto wanted = reinterpret_cast<std::uintptr_t> (address);
    bool inside = false;

    while (std::getline (maps, line))
    {
        std::uintptr_t start = 0, end = 0;

        if (std::sscanf (line.c_str(), "%lx-%lx", &start, &end) == 2 && line.find (' ') > line.find ('-'))
            inside = start <= wanted && wanted < end;
        else if (inside && line.rfind ("AnonHugePages:", 0) == 0)
            return std::stol (line.substr (14));
    }

    return 0;
}
}

TEST (HugePages, MemoryComesZeroedAndWritableInEverySize)
{
    for (const size_t bytes : { (size_t) 1, (size_t) 4096, twoMegabytes - 1, twoMegabytes, 7 * twoMegabytes / 2 })
    {
        const hugePages::Memory memory (bytes);
        auto* data = memory.get();
        ASSERT_NE (data, nullptr);

        size_t nonZero = 0;
        for (size_t i = 0; i < bytes; ++i)
            nonZero += data[i] != 0 ? 1 : 0;

        EXPECT_EQ (nonZero, 0u) << bytes << " bytes";
        std::memset (data, 0xab, bytes);
        EXPECT_EQ (data[0], 0xab) << bytes << " bytes";
        EXPECT_EQ (data[bytes - 1], 0xab) << bytes << " bytes";
    }
}

TEST (HugePages, LargeBlocksStartOnAHugePageAndGetHugePages)
{
#if defined(__linux__)
    const hugePages::Memory memory (7 * twoMegabytes / 2);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (memory.get()) % twoMegabytes, 0u);

    if (! systemOffersHugePages())
        GTEST_SKIP() << "this system hands out no huge pages";

    std::memset (memory.get(), 1, 7 * twoMegabytes / 2);
    EXPECT_GE (hugePageKilobytesAt (memory.get()), 2048) << "the first 2 MB at least in one huge page";
#else
    GTEST_SKIP() << "huge pages are asked for on Linux only";
#endif
}

TEST (HugePages, ImagesBehaveAsTheFrameworksSoftwareImages)
{
    // Panel-sized in huge pages, and one too small for them; widths whose rows
    // are padded, and one whose rows are not.
    for (const auto& [format, width, height] : { std::tuple { juce::Image::RGB, 1447, 1086 }, { juce::Image::ARGB, 1448, 1086 }, { juce::Image::SingleChannel, 301, 200 } })
    {
        auto ours = hugePages::image (format, width, height, true);
        juce::Image theirs (format, width, height, true, juce::SoftwareImageType());

        ASSERT_EQ (ours.getFormat(), format);
        EXPECT_EQ (pictures::firstDifference (ours, theirs), "") << "cleared alike";

        {
            const juce::Image::BitmapData a (ours, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData b (theirs, juce::Image::BitmapData::readOnly);
            EXPECT_EQ (a.lineStride, b.lineStride);
            EXPECT_EQ (a.pixelStride, b.pixelStride);
            EXPECT_EQ (a.size, b.size);
        }

        drawOnto (ours);
        drawOnto (theirs);
        EXPECT_EQ (pictures::firstDifference (ours, theirs), "") << "drawn alike, format " << (int) format;

        const auto copy = ours.createCopy();
        EXPECT_NE (copy.getPixelData().get(), ours.getPixelData().get());
        EXPECT_EQ (pictures::firstDifference (copy, theirs), "") << "copied alike";

        const auto part = ours.getClippedImage ({ 20, 30, 100, 50 }).createCopy();
        EXPECT_EQ (pictures::firstDifference (part, theirs.getClippedImage ({ 20, 30, 100, 50 }).createCopy()), "");
    }
}
