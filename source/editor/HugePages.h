#pragma once

#include <juce_graphics/juce_graphics.h>

// Memory for the editor's large pictures and buffers, asked for in huge pages
// (2 MB) where the system offers them. Fresh memory costs a page fault for
// every 4 KB page when it is first written, and on some machines (virtual
// ones above all) those faults cost more than decoding and deriving the
// pictures themselves; in huge pages the same memory takes a fault per 2 MB.
// Where huge pages are not to be had, this is ordinary memory.
namespace hugePages
{
// A block of zeroed memory, given back to the system when it is destroyed.
class Memory
{
public:
    explicit Memory (size_t bytes);
    ~Memory();

    juce::uint8* get() const noexcept { return pointer; }

private:
    void* mapped = nullptr;
    size_t mappedBytes = 0;
    juce::HeapBlock<juce::uint8> owned;
    juce::uint8* pointer = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Memory)
};

// Images whose pixels live in such memory: the framework's software images in
// every other respect (same formats, same layout of rows, same renderer).
class ImageType final : public juce::ImageType
{
public:
    juce::ImagePixelData::Ptr create (juce::Image::PixelFormat format, int width, int height, bool clearImage) const override;
    int getTypeID() const override;
};

// A new image of that type where the framework's own images are software
// images too (Linux); elsewhere the platform's native image, which its
// renderer may keep elsewhere than in main memory.
juce::Image image (juce::Image::PixelFormat format, int width, int height, bool clearImage);
}
