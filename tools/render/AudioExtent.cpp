#include "AudioExtent.h"

#include <FLAC/stream_decoder.h>
#include <cstring>

namespace
{
juce::uint32 readUint32 (const juce::uint8* at, bool bigEndian)
{
    return bigEndian ? juce::ByteOrder::bigEndianInt (at) : juce::ByteOrder::littleEndianInt (at);
}

bool isChunkName (const juce::uint8* at)
{
    return std::all_of (at, at + 4, [] (juce::uint8 c)
                        { return c >= 0x20 && c < 0x7f; });
}

// Where the audio of a WAV ("data") or AIFF ("SSND") file starts, found by
// walking the chunks after the 12-byte file header; -1 if it cannot be found.
juce::int64 audioStart (juce::FileInputStream& in, bool aiff)
{
    const auto size = in.getTotalLength();
    for (juce::int64 chunk = 12; chunk + 8 <= size;)
    {
        juce::uint8 header[16] {};
        in.setPosition (chunk);
        if (in.read (header, 16) < 8)
            return -1;
        const auto length = readUint32 (header + 4, aiff);
        if (! aiff && std::memcmp (header, "data", 4) == 0)
            return chunk + 8;
        if (aiff && std::memcmp (header, "SSND", 4) == 0)
            return chunk + 16 + readUint32 (header + 8, true); // after the offset and block size fields
        chunk += 8 + static_cast<juce::int64> (length) + (length & 1);
    }
    return -1;
}

// Whether the bytes at position form the header of a chunk that fits in the
// file: then they follow an empty audio chunk rather than being audio.
bool chunkFollows (juce::FileInputStream& in, juce::int64 position, bool aiff)
{
    juce::uint8 header[8] {};
    in.setPosition (position);
    if (in.read (header, 8) < 8 || ! isChunkName (header))
        return false;
    return position + 8 + readUint32 (header + 4, aiff) <= in.getTotalLength();
}

AudioExtent measurePcm (const juce::File& file, const juce::AudioFormatReader& reader, bool aiff)
{
    AudioExtent extent { reader.lengthInSamples, reader.lengthInSamples };
    juce::FileInputStream in (file);
    const auto bytesPerFrame = static_cast<juce::int64> (reader.numChannels) * ((reader.bitsPerSample + 7) / 8);
    const auto start = in.openedOk() ? audioStart (in, aiff) : -1;
    if (start < 0 || bytesPerFrame <= 0)
        return extent;

    const auto framesInFile = std::max<juce::int64> (0, in.getTotalLength() - start) / bytesPerFrame;
    extent.presentFrames = std::min (extent.declaredFrames, framesInFile);
    if (extent.declaredFrames == 0 && ! chunkFollows (in, start, aiff))
        extent.presentFrames = framesInFile;
    return extent;
}

// Counts the frames libFLAC decodes before the stream ends; a frame cut off
// by the end of the file is not delivered.
juce::int64 decodableFlacFrames (const juce::File& file)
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
    const bool opened = FLAC__stream_decoder_init_file (decoder, file.getFullPathName().toRawUTF8(), Count::write, nullptr, Count::error, &frames)
                        == FLAC__STREAM_DECODER_INIT_STATUS_OK;
    // A damaged stream ends the decoding early; what was delivered until then counts.
    if (opened)
        FLAC__stream_decoder_process_until_end_of_stream (decoder);
    FLAC__stream_decoder_delete (decoder);
    return opened ? frames : -1;
}
}

AudioExtent measureExtent (const juce::File& file, const juce::AudioFormatReader& reader)
{
    const auto format = reader.getFormatName();
    if (format.startsWithIgnoreCase ("WAV"))
        return measurePcm (file, reader, false);
    if (format.startsWithIgnoreCase ("AIFF"))
        return measurePcm (file, reader, true);
    AudioExtent extent { reader.lengthInSamples, reader.lengthInSamples };
    if (format.startsWithIgnoreCase ("FLAC"))
        if (const auto decoded = decodableFlacFrames (file); decoded >= 0)
            extent.presentFrames = std::min (extent.declaredFrames, decoded);
    return extent;
}
