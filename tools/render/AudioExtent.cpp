#include "AudioExtent.h"

#include <FLAC/stream_decoder.h>
#include <cstdio>
#include <cstring>
#include <optional>

namespace
{
// The file's bytes at any position, read on demand.
class Bytes
{
public:
    explicit Bytes (const std::string& path)
        : file (std::fopen (path.c_str(), "rb"))
    {
        if (file != nullptr && std::fseek (file, 0, SEEK_END) == 0)
            size = std::ftell (file);
    }
    ~Bytes()
    {
        if (file != nullptr)
            std::fclose (file);
    }
    Bytes (const Bytes&) = delete;
    Bytes& operator= (const Bytes&) = delete;

    juce::int64 length() const { return size; }

    // Reads count bytes at position; false if the file ends before.
    bool read (juce::int64 position, void* into, size_t count) const
    {
        return file != nullptr && position >= 0 && std::fseek (file, static_cast<long> (position), SEEK_SET) == 0 && std::fread (into, 1, count, file) == count;
    }

private:
    std::FILE* file;
    juce::int64 size = 0;
};

juce::uint64 number (const juce::uint8* at, int bytes, bool littleEndian)
{
    juce::uint64 value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<juce::uint64> (at[littleEndian ? i : bytes - 1 - i]) << (8 * i);
    return value;
}

bool isChunkName (const juce::uint8* at)
{
    return std::all_of (at, at + 4, [] (juce::uint8 c)
                        { return c >= 0x20 && c < 0x7f; });
}

// What a container's header says about its audio.
struct Layout
{
    juce::int64 start = -1;
    juce::int64 declaredFrames = 0;
    bool littleEndian = true;
    juce::int64 chunkHeader = 8; // for the check that a chunk follows an empty audio chunk
};

// RIFF and RIFX (and RF64, whose sizes of 0xffffffff are in its ds64 chunk):
// the data chunk's size.
Layout wavLayout (const Bytes& in, int bytesPerFrame)
{
    Layout layout;
    juce::uint8 head[12] {};
    if (! in.read (0, head, 12))
        return layout;
    layout.littleEndian = std::memcmp (head, "RIFX", 4) != 0;
    std::optional<juce::uint64> largeDataSize;
    for (juce::int64 chunk = 12; chunk + 8 <= in.length();)
    {
        juce::uint8 header[16] {};
        if (! in.read (chunk, header, 16) && ! in.read (chunk, header, 8))
            break;
        const auto size = number (header + 4, 4, layout.littleEndian);
        if (std::memcmp (header, "ds64", 4) == 0)
        {
            juce::uint8 sizes[16] {};
            if (in.read (chunk + 8, sizes, 16))
                largeDataSize = number (sizes + 8, 8, true);
        }
        if (std::memcmp (header, "data", 4) == 0)
        {
            const auto dataSize = size == 0xffffffff && largeDataSize ? *largeDataSize : size;
            layout.start = chunk + 8;
            layout.declaredFrames = static_cast<juce::int64> (dataSize / static_cast<juce::uint64> (bytesPerFrame));
            return layout;
        }
        chunk += 8 + static_cast<juce::int64> (size) + static_cast<juce::int64> (size & 1);
    }
    return layout;
}

// Wave64: chunks named by 16-byte identifiers (the first four bytes spell the
// name), 64-bit sizes that count the 24-byte chunk header, 8-byte alignment.
Layout wave64Layout (const Bytes& in, int bytesPerFrame)
{
    Layout layout;
    layout.chunkHeader = 24;
    for (juce::int64 chunk = 40; chunk + 24 <= in.length();)
    {
        juce::uint8 header[24] {};
        if (! in.read (chunk, header, 24))
            break;
        const auto size = static_cast<juce::int64> (number (header + 16, 8, true));
        if (std::memcmp (header, "data", 4) == 0)
        {
            layout.start = chunk + 24;
            layout.declaredFrames = std::max<juce::int64> (0, size - 24) / bytesPerFrame;
            return layout;
        }
        if (size < 24)
            break;
        chunk += (size + 7) & ~juce::int64 { 7 };
    }
    return layout;
}

// AIFF and AIFF-C: the frame count of the COMM chunk; the audio starts after
// the SSND chunk's offset and block size fields and its offset.
Layout aiffLayout (const Bytes& in)
{
    Layout layout;
    layout.littleEndian = false;
    juce::int64 frames = -1;
    for (juce::int64 chunk = 12; chunk + 8 <= in.length();)
    {
        juce::uint8 header[30] {};
        if (! in.read (chunk, header, 8))
            break;
        const auto size = static_cast<juce::int64> (number (header + 4, 4, false));
        if (std::memcmp (header, "COMM", 4) == 0 && in.read (chunk, header, 30))
        {
            frames = static_cast<juce::int64> (number (header + 10, 4, false));
            // AIFF-C names its encoding after the rate; these two are little-endian.
            if (size >= 22)
                layout.littleEndian = std::memcmp (header + 26, "sowt", 4) == 0 || std::memcmp (header + 26, "23ni", 4) == 0 || std::memcmp (header + 26, "42ni", 4) == 0;
        }
        if (std::memcmp (header, "SSND", 4) == 0 && in.read (chunk, header, 16))
        {
            layout.start = chunk + 16 + static_cast<juce::int64> (number (header + 8, 4, false));
            layout.declaredFrames = std::max<juce::int64> (0, frames);
            return layout;
        }
        chunk += 8 + size + (size & 1);
    }
    return layout;
}

// Whether the bytes at position form the header of a chunk that fits in the
// file: then they follow an empty audio chunk rather than being audio.
bool chunkFollows (const Bytes& in, juce::int64 position, const Layout& layout)
{
    juce::uint8 header[24] {};
    if (! in.read (position, header, static_cast<size_t> (layout.chunkHeader)) || ! isChunkName (header))
        return false;
    const auto size = layout.chunkHeader == 24 ? static_cast<juce::int64> (number (header + 16, 8, true)) : 8 + static_cast<juce::int64> (number (header + 4, 4, layout.littleEndian));
    return position + size <= in.length();
}

// Counts the frames libFLAC decodes before the stream ends; a frame cut off
// by the end of the file is not delivered.
juce::int64 decodableFlacFrames (const std::string& path)
{
    struct Count
    {
        static FLAC__StreamDecoderWriteStatus write (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const[], void* frames)
        {
            *static_cast<juce::int64*> (frames) += frame->header.blocksize;
            return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
        }
        static void error (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}
    };

    juce::int64 frames = 0;
    auto* decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        return -1;
    const bool opened = FLAC__stream_decoder_init_file (decoder, path.c_str(), Count::write, nullptr, Count::error, &frames)
                        == FLAC__STREAM_DECODER_INIT_STATUS_OK;
    // A damaged stream ends the decoding early; what was delivered until then counts.
    if (opened)
        FLAC__stream_decoder_process_until_end_of_stream (decoder);
    FLAC__stream_decoder_delete (decoder);
    return opened ? frames : -1;
}
}

AudioExtent measureExtent (const std::string& path, Container container, int bytesPerFrame, juce::int64 declaredFrames)
{
    AudioExtent extent { declaredFrames, declaredFrames };
    if (container == Container::flac)
    {
        if (const auto decoded = decodableFlacFrames (path); decoded >= 0)
            extent.presentFrames = std::min (extent.declaredFrames, decoded);
        return extent;
    }

    const Bytes in (path);
    if (bytesPerFrame <= 0)
        return extent;
    const auto layout = container == Container::wav      ? wavLayout (in, bytesPerFrame)
                        : container == Container::wave64 ? wave64Layout (in, bytesPerFrame)
                                                         : aiffLayout (in);
    if (layout.start < 0)
        return extent;

    extent.audioStart = layout.start;
    extent.littleEndian = layout.littleEndian;
    extent.declaredFrames = layout.declaredFrames;
    const auto framesInFile = std::max<juce::int64> (0, in.length() - layout.start) / bytesPerFrame;
    extent.presentFrames = std::min (extent.declaredFrames, framesInFile);
    if (extent.declaredFrames == 0 && ! chunkFollows (in, layout.start, layout))
        extent.presentFrames = framesInFile;
    return extent;
}
