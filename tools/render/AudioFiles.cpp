#include "AudioFiles.h"

#include "SafeFileWrite.h"

namespace
{
std::unique_ptr<juce::AudioFormat> formatFor (const juce::File& file)
{
    if (file.hasFileExtension ("wav"))
        return std::make_unique<juce::WavAudioFormat>();
    if (file.hasFileExtension ("aif;aiff"))
        return std::make_unique<juce::AiffAudioFormat>();
    return nullptr;
}
}

std::optional<AudioFile> readAudioFile (const juce::File& file, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "input not found: " + file.getFullPathName();
        return std::nullopt;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
    {
        error = "cannot read " + file.getFullPathName() + ": not a WAV or AIFF file, or unreadable";
        return std::nullopt;
    }
    if (reader->lengthInSamples > std::numeric_limits<int>::max() / 2)
    {
        error = "input too long: " + file.getFullPathName();
        return std::nullopt;
    }

    AudioFile audio;
    audio.sampleRate = reader->sampleRate;
    audio.samples.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    if (! reader->read (&audio.samples, 0, audio.samples.getNumSamples(), 0, true, true))
    {
        error = "reading " + file.getFullPathName() + " failed";
        return std::nullopt;
    }
    return audio;
}

juce::String whyNotWritable (const juce::File& file, int bitDepth)
{
    const auto format = formatFor (file);
    if (format == nullptr)
        return "unsupported output format: " + file.getFileName() + " (use .wav, .aif or .aiff)";
    if (! format->getPossibleBitDepths().contains (bitDepth))
        return format->getFormatName() + " cannot hold " + juce::String (bitDepth) + "-bit samples (32-bit float needs .wav)";
    return {};
}

bool writeAudioFileSafely (const juce::File& destination, const AudioFile& audio, int bitDepth, juce::String& error)
{
    if (error = whyNotWritable (destination, bitDepth); error.isNotEmpty())
        return false;
    auto format = formatFor (destination);

    const auto write = [&] (std::unique_ptr<juce::FileOutputStream> stream)
    {
        const auto file = stream->getFile();
        {
            std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), audio.sampleRate, static_cast<unsigned int> (audio.samples.getNumChannels()), bitDepth, {}, 0));
            if (writer == nullptr)
                return false;
            stream.release(); // the writer owns it now
            if (! writer->writeFromAudioSampleBuffer (audio.samples, 0, audio.samples.getNumSamples()))
                return false;
        }
        // The writers finish their headers when destroyed; a full disk shows as a short file.
        const auto dataBytes = static_cast<juce::int64> (audio.samples.getNumSamples()) * audio.samples.getNumChannels() * (bitDepth / 8);
        return file.getSize() >= dataBytes;
    };
    return writeThroughTemporary (destination, write, error);
}
