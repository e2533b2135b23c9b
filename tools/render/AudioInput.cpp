/*
 * Reads audio through libsndfile and hands it out as blocks of float samples, one channel per
 * buffer row. AudioInput::open checks container and encoding, has measureExtent compare the header
 * with the file, and then refuses the file, warns, or reopens it as headerless data. The length it
 * stores is the measured one, and read refuses to go beyond it. Failure paths in open close a
 * handle they hold; once the object exists, its destructor does.
 */
#include "AudioInput.h"

#include "AudioExtent.h"
#include "AudioFiles.h"
#include "UnreadableAudio.h"

#include <optional>
#include <sndfile.h>

namespace
{
// libsndfile packs container, encoding and byte order into one format word, so each is masked out
// before comparing.
std::optional<Container> containerOf (int format)
{
    switch (format & SF_FORMAT_TYPEMASK)
    {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
        case SF_FORMAT_RF64:
            return Container::wav;
        case SF_FORMAT_W64:
            return Container::wave64;
        case SF_FORMAT_AIFF:
            return Container::aiff;
        case SF_FORMAT_FLAC:
            return Container::flac;
        default:
            return std::nullopt;
    }
}

// The bytes one sample takes in the encodings that are read; 0 for the others.
int bytesPerSample (int format)
{
    // Times the channel count this gives the frame size for measureExtent: stereo 24-bit is 3 * 2
    // = 6 bytes. The 0 doubles as the test for an encoding that open refuses.
    switch (format & SF_FORMAT_SUBMASK)
    {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_ULAW:
        case SF_FORMAT_ALAW:
            return 1;
        case SF_FORMAT_PCM_16:
            return 2;
        case SF_FORMAT_PCM_24:
            return 3;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
            return 4;
        case SF_FORMAT_DOUBLE:
            return 8;
        default:
            return 0;
    }
}

// How messages name the container.
juce::String containerName (int format)
{
    switch (format & SF_FORMAT_TYPEMASK)
    {
        case SF_FORMAT_RF64:
            return "RF64";
        case SF_FORMAT_W64:
            return "Wave64";
        case SF_FORMAT_AIFF:
            return "AIFF";
        case SF_FORMAT_FLAC:
            return "FLAC";
        default:
            // Reached for plain and extensible WAV, since open asks only after containerOf has
            // accepted the file.
            return "WAV";
    }
}

juce::String formatName (SNDFILE* handle, int format)
{
    SF_FORMAT_INFO info {};
    info.format = format;
    // The lookup takes either a container or an encoding, so callers mask the format down to the
    // one they want named. A result of 0 means success.
    return sf_command (handle, SFC_GET_FORMAT_INFO, &info, sizeof (info)) == 0 && info.name != nullptr ? juce::String (info.name) : juce::String ("an unknown encoding");
}

// What is wrong with a file's length, for the one line that says so.
juce::String describeDamage (const juce::String& name, const AudioExtent& extent, double sampleRate)
{
    const auto present = describeFrames (extent.presentFrames, sampleRate);
    if (extent.presentFrames < extent.declaredFrames)
        return name + " is cut short: its header declares " + describeFrames (extent.declaredFrames, sampleRate) + " but the file holds " + present;
    // Callers pass only damaged extents, so here the file holds more than its header declares.
    return name + " has an unfinished header: it declares " + describeFrames (extent.declaredFrames, sampleRate) + " but the file holds " + present;
}

// The file's samples read as headerless data from where its audio starts, for
// a header that declares less than is there.
SNDFILE* openAsRaw (const std::string& path, const SF_INFO& found, const AudioExtent& extent)
{
    // Raw data describes nothing itself: rate, channels and format must be filled in before
    // sf_open.
    SF_INFO raw {};
    raw.samplerate = found.samplerate;
    raw.channels = found.channels;
    // The encoding is kept, but the byte order comes from the measured extent, as the container
    // that implied it is gone from the format.
    raw.format = SF_FORMAT_RAW | (found.format & SF_FORMAT_SUBMASK) | (extent.littleEndian ? SF_ENDIAN_LITTLE : SF_ENDIAN_BIG);
    auto* handle = sf_open (path.c_str(), SFM_READ, &raw);
    sf_count_t start = extent.audioStart;
    // The new start takes effect with the next seek.
    if (handle != nullptr && (sf_command (handle, SFC_SET_RAW_START_OFFSET, &start, sizeof (start)) != 0 || sf_seek (handle, 0, SEEK_SET) != 0))
    {
        sf_close (handle);
        return nullptr;
    }
    return handle;
}
}

AudioInput::AudioInput (SNDFILE* handleToUse, double sampleRate, int channels, juce::int64 frames)
    : handle (handleToUse), rate (sampleRate), channelCount (channels), length (frames) {}

AudioInput::~AudioInput()
{
    sf_close (handle);
}

// Needs room for count samples in each of the file's channels. Callers must shorten the last
// block: with 1,000 frames and blocks of 512, the second call has to ask for 488, as 512 is
// refused.
bool AudioInput::read (juce::AudioBuffer<float>& buffer, int count)
{
    interleaved.resize (static_cast<size_t> (count) * static_cast<size_t> (channelCount));
    if (count > length - position || sf_readf_float (handle, interleaved.data(), count) != count)
        return false;
    position += count;
    for (int ch = 0; ch < channelCount; ++ch)
    {
        auto* channel = buffer.getWritePointer (ch);
        // Frames lie one after another, channels side by side: in stereo, frame 3 of channel 1 is
        // at 3 * 2 + 1 = 7.
        for (int i = 0; i < count; ++i)
            channel[i] = interleaved[static_cast<size_t> (i * channelCount + ch)];
    }
    return true;
}

std::unique_ptr<AudioInput> AudioInput::open (const std::string& path, const juce::String& name, bool salvage, juce::String& error, juce::String& warning)
{
    SF_INFO info {};
    auto* handle = sf_open (path.c_str(), SFM_READ, &info);
    if (handle == nullptr)
    {
        // With no handle to ask, a null one fetches the error of the failed open.
        error = "cannot read " + name + ": " + whyUnreadable (path, sf_strerror (nullptr));
        return nullptr;
    }
    // The message is an argument, so it is built before the handle closes; formatName still needs
    // the handle then.
    const auto fail = [&] (const juce::String& message)
    {
        sf_close (handle);
        error = message;
        return nullptr;
    };

    const auto container = containerOf (info.format);
    if (! container)
        return fail ("cannot read " + name + ": " + formatName (handle, info.format & SF_FORMAT_TYPEMASK) + " files are not read (" + readableFormats() + ")");
    const int sampleBytes = bytesPerSample (info.format);
    if (sampleBytes == 0)
        return fail ("cannot read " + name + ": " + formatName (handle, info.format & SF_FORMAT_SUBMASK) + " " + containerName (info.format) + " is not supported (" + readableEncodings() + ")");

    const auto extent = measureExtent (path, *container, sampleBytes * info.channels, info.frames);
    if (extent.isDamaged())
    {
        const auto damage = describeDamage (name, extent, info.samplerate);
        if (! salvage)
            return fail (damage + "; --salvage renders what is there");
        warning = damage + "; rendering what is there";
    }
    // A header that declares less than the file holds stops the library
    // early: then the samples are read from where they start, as they are.
    if (extent.presentFrames > info.frames && extent.audioStart >= 0)
    {
        sf_close (handle);
        if ((handle = openAsRaw (path, info, extent)) == nullptr)
        {
            // fail is not used here: the first handle is already closed and handle is now null.
            error = "cannot read " + name + ": " + sf_strerror (nullptr);
            return nullptr;
        }
    }
    // The constructor is private, which std::make_unique could not call.
    return std::unique_ptr<AudioInput> (new AudioInput (handle, info.samplerate, info.channels, extent.presentFrames));
}
