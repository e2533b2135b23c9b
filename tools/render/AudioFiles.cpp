/*
 * Opens audio files for reading, in blocks or whole, writes rendered audio, and words lengths for
 * messages. Every read goes through openAudioFile, which turns away missing paths, folders and
 * unfinished outputs before AudioInput::open looks at the content. Writing picks a JUCE format by
 * extension, then lets a callback fill a writer on the stream that writeThroughTemporary supplies.
 * Failures come back as a null, empty or false result with the reason in error.
 */
#include "AudioFiles.h"

#include "RawPath.h"
#include "SafeFileWrite.h"

#include <sys/stat.h>

namespace
{
// A null format marks an extension that is not written; whyNotWritable turns that into a message.
struct OutputFormat
{
    std::unique_ptr<juce::AudioFormat> format;
    int quality = 0; // the writer's quality option: FLAC's compression level
};

// Compares the extension exactly as rawpath::extension returns it. The names accepted here must
// agree with writableExtensions(), which batchOutputFor consults.
OutputFormat formatFor (const std::string& path)
{
    const auto extension = rawpath::extension (path);
    if (extension == "wav")
        return { std::make_unique<juce::WavAudioFormat>() };
    if (extension == "aif" || extension == "aiff")
        return { std::make_unique<juce::AiffAudioFormat>() };
    if (extension == "flac")
        return { std::make_unique<juce::FlacAudioFormat>(), 5 };
    return {};
}

// Lends a stream to a writer, which deletes what it is given.
class BorrowedStream final : public juce::OutputStream
{
public:
    explicit BorrowedStream (juce::OutputStream& streamToUse)
        : stream (streamToUse) {}
    void flush() override { stream.flush(); }
    bool setPosition (juce::int64 position) override { return stream.setPosition (position); }
    juce::int64 getPosition() override { return stream.getPosition(); }
    bool write (const void* data, size_t size) override { return stream.write (data, size); }

private:
    // Not owned: the stream must outlive the writer, whose last header update still passes through
    // here.
    juce::OutputStream& stream;
};
}

std::unique_ptr<AudioInput> openAudioFile (const std::string& path, bool salvage, juce::String& error, juce::String& warning)
{
    const auto name = rawpath::shown (path);
    struct stat status
    {
    };
    // stat follows symbolic links, so a link to a folder is refused as a folder and a dangling
    // link as not found.
    if (::stat (path.c_str(), &status) != 0)
    {
        error = "input not found: " + name;
        return nullptr;
    }
    if (S_ISDIR (status.st_mode))
    {
        error = "input is a folder: " + name;
        return nullptr;
    }
    if (isUnfinishedOutput (rawpath::fileName (path)))
    {
        error = name + " is the unfinished output of an interrupted render, not audio to render";
        return nullptr;
    }
    return AudioInput::open (path, name, salvage, error, warning);
}

std::unique_ptr<AudioInput> openAudioFile (const juce::File& file, bool salvage, juce::String& error, juce::String& warning)
{
    return openAudioFile (file.getFullPathName().toStdString(), salvage, error, warning);
}

std::optional<AudioFile> readAudioFile (const juce::File& file, bool salvage, juce::String& error, juce::String& warning)
{
    const auto input = openAudioFile (file, salvage, error, warning);
    if (input == nullptr)
        return std::nullopt;
    // AudioBuffer counts samples in int, and the cast below relies on this bound: 1,073,741,823
    // frames, about 6.2 hours at 48 kHz.
    if (input->frames() > std::numeric_limits<int>::max() / 2)
    {
        error = "input too long: " + file.getFullPathName();
        return std::nullopt;
    }

    AudioFile audio;
    audio.sampleRate = input->sampleRate();
    audio.samples.setSize (input->channels(), static_cast<int> (input->frames()));
    // frames() is the measured length, so a salvaged file is asked only for what it holds.
    if (! input->read (audio.samples, audio.samples.getNumSamples()))
    {
        error = "reading " + file.getFullPathName() + " failed";
        return std::nullopt;
    }
    return audio;
}

std::optional<AudioFile> readAudioFile (const juce::File& file, juce::String& error)
{
    // A warning is set only when salvage is on, so nothing is lost by dropping it.
    juce::String ignored;
    return readAudioFile (file, false, error, ignored);
}

juce::StringArray writableExtensions()
{
    return { "wav", "aif", "aiff", "flac" };
}

juce::String whyNotWritable (const std::string& path, int bitDepth)
{
    const auto output = formatFor (path);
    if (output.format == nullptr)
        return "unsupported output format: " + rawpath::shown (rawpath::fileName (path)) + " (use .wav, .aif, .aiff or .flac)";
    if (! output.format->getPossibleBitDepths().contains (bitDepth))
        return output.format->getFormatName() + " cannot hold " + juce::String (bitDepth) + "-bit samples (32-bit float needs .wav)";
    return {};
}

juce::String whyTooLong (const std::string& path, int channels, juce::int64 frames, int bitDepth)
{
    // Room for the header below the largest size a signed 32-bit field holds.
    constexpr juce::int64 aiffLimit = std::numeric_limits<juce::int32>::max() - 4096;
    // Stereo 24-bit audio takes 2 * 3 = 6 bytes a frame, so the limit of 2,147,479,551 bytes
    // allows 357,913,258 frames, a little over 2 hours at 48 kHz.
    const auto bytes = frames * channels * (bitDepth / 8);
    const auto extension = rawpath::extension (path);
    if ((extension == "aif" || extension == "aiff") && bytes > aiffLimit)
        return "an AIFF file holds at most 2 GiB of audio and this render makes " + juce::String (static_cast<double> (bytes) / (1 << 30), 2) + " GiB; use .wav (RF64 past 4 GiB) or .flac";
    return {};
}

bool writeAudioFileSafely (const std::string& destination, double sampleRate, int channels, int bitDepth, const std::function<bool (juce::AudioFormatWriter&)>& produce, juce::String& error)
{
    // Also guarantees that formatFor below returns a format that is not null.
    if (error = whyNotWritable (destination, bitDepth); error.isNotEmpty())
        return false;
    const auto output = formatFor (destination);

    const auto write = [&] (juce::OutputStream& stream)
    {
        // The writers finish their headers when destroyed, so the stream's own
        // record of failed writes is what tells whether all went in.
        auto borrowed = std::make_unique<BorrowedStream> (stream);
        // The writer takes over the stream only if it is created; on a null result borrowed still
        // owns the wrapper and deletes it.
        std::unique_ptr<juce::AudioFormatWriter> writer (output.format->createWriterFor (borrowed.get(), sampleRate, static_cast<unsigned int> (channels), bitDepth, {}, output.quality));
        if (writer == nullptr)
            return false;
        borrowed.release(); // the writer owns it now
        // The result is computed first, then the writer is destroyed on leaving the lambda. Its
        // header is therefore complete before writeThroughTemporary goes on with the stream.
        return produce (*writer);
    };
    return writeThroughTemporary (destination, rawpath::shown (destination), write, error);
}

bool writeAudioFileSafely (const juce::File& destination, const AudioFile& audio, int bitDepth, juce::String& error)
{
    return writeAudioFileSafely (
        destination.getFullPathName().toStdString(),
        audio.sampleRate,
        audio.samples.getNumChannels(),
        bitDepth,
        [&audio] (juce::AudioFormatWriter& writer)
        { return writer.writeFromAudioSampleBuffer (audio.samples, 0, audio.samples.getNumSamples()); },
        error);
}

// The rate must not be zero. One frame at 48 kHz gives "0.00 s (1 frame)".
juce::String describeFrames (juce::int64 frames, double sampleRate)
{
    return juce::String (static_cast<double> (frames) / sampleRate, 2) + " s (" + withThousands (frames) + (frames == 1 ? " frame)" : " frames)");
}

juce::String withThousands (juce::int64 count)
{
    // The sign is kept apart so that it never counts as a digit. Working from the right leaves the
    // earlier positions valid: 1234567 becomes 1234,567 at 4, then 1,234,567 at 1, and the loop
    // ends at -2.
    auto digits = juce::String (std::abs (count));
    for (int at = digits.length() - 3; at > 0; at -= 3)
        digits = digits.substring (0, at) + "," + digits.substring (at);
    return count < 0 ? "-" + digits : digits;
}
