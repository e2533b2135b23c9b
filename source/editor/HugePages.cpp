/*
 * Gives images pixel storage of zeroed memory, taken on Linux from a mapping advised to use huge
 * pages when the block is large enough, and otherwise from the heap. image() passes an ImageType
 * to the framework, whose create() makes a PixelData that owns one block and describes its rows to
 * readers and renderers. The pixel data is reference counted, so the block goes when the last
 * image using it does.
 */
#include "HugePages.h"

#include <cstdint>
#include <cstring>
#if defined(__linux__)
    #include <sys/mman.h>
#endif

namespace hugePages
{
namespace
{
    constexpr size_t hugePage = (size_t) 2 << 20;
}

Memory::Memory (size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // An ARGB picture of 768 x 512 takes 1572864 bytes, under 2097152, and goes to the heap; one
    // of 800 x 800 takes 2560000 and is mapped.
    if (bytes >= hugePage)
    {
        // Huge pages lie on 2 MB boundaries: the block starts at the first
        // one inside a mapping that has room for that.
        mappedBytes = bytes + hugePage;
        mapped = mmap (nullptr, mappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

        if (mapped != MAP_FAILED)
        {
            // Rounds up to a multiple of 2 MB: 0x12300000 becomes 0x12400000. This skips less than
            // 2 MB, so the extra room keeps the block's end inside the mapping.
            const auto address = (reinterpret_cast<std::uintptr_t> (mapped) + hugePage - 1) & ~(std::uintptr_t) (hugePage - 1);
            pointer = reinterpret_cast<juce::uint8*> (address);
            // Only advice: if the system declines, the memory works in ordinary pages, so the
            // result is not checked.
            madvise (pointer, bytes, MADV_HUGEPAGE);
            return;
        }

        // MAP_FAILED is not null, and the destructor would take it for a mapping to release.
        mapped = nullptr;
    }
#endif

    owned.calloc (bytes);
    pointer = owned.get();
}

Memory::~Memory()
{
#if defined(__linux__)
    // Unmaps from the mapping's own start and full length, not from the aligned pointer. Heap
    // memory is freed by its own member.
    if (mapped != nullptr)
        munmap (mapped, mappedBytes);
#endif
}

namespace
{
    // The framework's software pixel data, rows and all, in huge-page memory.
    class PixelData final : public juce::ImagePixelData
    {
    public:
        // Each stride feeds the next initialiser, so the members must stay declared in this order.
        // Rows are padded to 4 bytes: 427 RGB pixels take 1281 bytes and get 1284.
        PixelData (juce::Image::PixelFormat format, int w, int h)
            : ImagePixelData (format, w, h)
            , pixelStride (format == juce::Image::RGB ? 3 : (format == juce::Image::ARGB ? 4 : 1))
            , lineStride ((pixelStride * juce::jmax (1, w) + 3) & ~3)
            , memory ((size_t) lineStride * (size_t) juce::jmax (1, h))
        {
        }

        std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
        {
            sendDataChangeMessage();
            return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
        }

        void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode mode) override
        {
            const auto offset = (size_t) x * (size_t) pixelStride + (size_t) y * (size_t) lineStride;
            bitmap.data = memory.get() + offset;
            // The bytes left from the requested pixel to the end of the block, not the size of the
            // area asked for.
            bitmap.size = (size_t) height * (size_t) lineStride - offset;
            bitmap.pixelFormat = pixelFormat;
            bitmap.lineStride = lineStride;
            bitmap.pixelStride = pixelStride;

            if (mode != juce::Image::BitmapData::readOnly)
                sendDataChangeMessage();
        }

        Ptr clone() override
        {
            // The same format and size give the same strides, so one copy of the whole block moves
            // the rows with their padding.
            auto* copy = new PixelData (pixelFormat, width, height);
            std::memcpy (copy->memory.get(), memory.get(), (size_t) lineStride * (size_t) height);
            return *copy;
        }

        std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<ImageType>(); }

    private:
        const int pixelStride, lineStride;
        Memory memory;

        JUCE_LEAK_DETECTOR (PixelData)
    };
}

// The memory is zeroed already, so a cleared image costs nothing more.
juce::ImagePixelData::Ptr ImageType::create (juce::Image::PixelFormat format, int width, int height, bool) const
{
    return *new PixelData (format, width, height);
}

int ImageType::getTypeID() const
{
    return 0x51554c; // none of the framework's own types
}

juce::Image image (juce::Image::PixelFormat format, int width, int height, bool clearImage)
{
#if defined(__linux__)
    return juce::Image (format, width, height, clearImage, ImageType());
#else
    return juce::Image (format, width, height, clearImage);
#endif
}
}
