/*
 * Explains why an audio file could not be opened, by looking at its first 4096 bytes.
 * whyUnreadable recognises the container by its leading tags, then lets wavTag or aifcCompression
 * walk the chunks to find the encoding. If that yields no message, a known container gets the
 * library's own reason and anything else a general one. The texts at the end are shared by these
 * messages.
 */
#include "UnreadableAudio.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

namespace
{
// The WAV format tags of encodings that audio tools write, by name.
juce::String wavEncodingName (unsigned int tag)
{
    static const std::map<unsigned int, const char*> names {
        { 0x0001, "integer PCM" },
        { 0x0002, "Microsoft ADPCM" },
        { 0x0003, "floating point" },
        { 0x0006, "A-law" },
        { 0x0007, "mu-law" },
        { 0x0011, "IMA ADPCM" },
        { 0x0031, "GSM 6.10" },
        { 0x0050, "MPEG" },
        { 0x0055, "MPEG Layer 3" },
        { 0x00ff, "AAC" },
        { 0x0161, "Windows Media Audio" },
        { 0x2000, "AC-3" },
        { 0xf1ac, "FLAC" },
    };
    const auto found = names.find (tag);
    // Tag 0x11 gives "WAV encoding 0x0011 (IMA ADPCM)"; a tag missing from the table shows its
    // number alone.
    return "WAV encoding 0x" + juce::String::toHexString (static_cast<int> (tag)).paddedLeft ('0', 4) + (found != names.end() ? " (" + juce::String (found->second) + ")" : juce::String());
}

bool isReadWavTag (unsigned int tag)
{
    // Must agree with the text of readableEncodings. A file with one of these tags failed for
    // another reason, so its encoding is not blamed.
    return tag == 0x0001 || tag == 0x0003 || tag == 0x0006 || tag == 0x0007;
}

// The first bytes of the file, enough for the headers that name an encoding.
std::string headOf (const std::string& path)
{
    std::string head (4096, '\0');
    auto* file = std::fopen (path.c_str(), "rb");
    if (file == nullptr)
        return {};
    // Cut to what was read, so the size checks below hold for short files. A file that cannot be
    // opened gives an empty head.
    head.resize (std::fread (head.data(), 1, head.size(), file));
    std::fclose (file);
    return head;
}

// The encoding a RIFF file's fmt chunk names (for WAVE_FORMAT_EXTENSIBLE the
// tag its sub-format begins with), or nothing.
std::optional<unsigned int> wavTag (const std::string& head)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (head.data());
    // Chunks start after the 12 bytes of RIFF, size and WAVE. The 24 bytes are the chunk's 8-byte
    // header and the smallest fmt body of 16.
    for (size_t chunk = 12; chunk + 24 <= head.size();)
    {
        const size_t size = juce::ByteOrder::littleEndianInt (bytes + chunk + 4);
        if (std::memcmp (bytes + chunk, "fmt ", 4) == 0)
        {
            const unsigned int tag = juce::ByteOrder::littleEndianShort (bytes + chunk + 8);
            // The sub-format begins 24 bytes into the body: with fmt at 12, its tag is at 44 and
            // the head must hold 46 bytes.
            if (tag == 0xfffe && chunk + 8 + 26 <= head.size())
                return juce::ByteOrder::littleEndianShort (bytes + chunk + 8 + 24);
            return tag;
        }
        // Chunks are padded to an even length: a size of 5 advances by 14. A size that leads past
        // the head ends the loop.
        chunk += 8 + size + (size & 1);
    }
    return std::nullopt;
}

// The compression type of an AIFF-C file's COMM chunk, or nothing.
std::optional<std::string> aifcCompression (const std::string& head)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (head.data());
    // The compression type follows the 8-byte header and 18 bytes of channels, frames, sample size
    // and rate, so it occupies bytes 26 to 29.
    for (size_t chunk = 12; chunk + 30 <= head.size();)
    {
        if (std::memcmp (bytes + chunk, "COMM", 4) == 0)
            return head.substr (chunk + 26, 4);
        const size_t size = juce::ByteOrder::bigEndianInt (bytes + chunk + 4);
        chunk += 8 + size + (size & 1);
    }
    return std::nullopt;
}
}

juce::String whyUnreadable (const std::string& path, const juce::String& libraryReason)
{
    const auto head = headOf (path);
    // The size is tested first, so a short or empty head matches nothing.
    const auto starts = [&head] (const char* tag, size_t at = 0)
    { return head.size() >= at + 4 && head.compare (at, 4, tag) == 0; };

    const bool riff = starts ("RIFF") || starts ("RIFX") || starts ("RF64") || starts ("BW64");
    if (riff && starts ("WAVE", 8))
        if (const auto tag = wavTag (head); tag && ! isReadWavTag (*tag))
            return wavEncodingName (*tag) + " is not supported (" + readableEncodings() + ")";
    if (starts ("FORM") && starts ("AIFC", 8))
        if (const auto compression = aifcCompression (head))
            return "AIFF-C encoding '" + juce::String (*compression) + "' is not supported (" + readableEncodings() + ")";
    // The container is known here, so the library's reason says more than the general line.
    // Lower-case "riff" begins a Wave64 file.
    if (riff || starts ("FORM") || starts ("fLaC") || starts ("riff"))
        return libraryReason;
    return "not an audio file that is read (" + readableFormats() + "), or unreadable";
}

juce::String readableFormats()
{
    return "WAV, RF64, Wave64, AIFF, AIFF-C or FLAC";
}

juce::String readableEncodings()
{
    return "integer, floating-point, mu-law and A-law samples are read";
}
