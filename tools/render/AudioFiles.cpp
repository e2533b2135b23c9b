#include "AudioFiles.h"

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

bool isWritableAudioFile (const juce::File& file)
{
    return formatFor (file) != nullptr;
}

bool writeAudioFileSafely (const juce::File& destination, const AudioFile& audio, int bitDepth, juce::String& error)
{
    auto format = formatFor (destination);
    if (format == nullptr)
    {
        error = "unsupported output format: " + destination.getFileName() + " (use .wav, .aif or .aiff)";
        return false;
    }

    const auto temporary = destination.getSiblingFile ("." + destination.getFileName() + ".partial").getNonexistentSibling();
    bool written = false;
    {
        auto stream = std::make_unique<juce::FileOutputStream> (temporary);
        if (stream->openedOk())
        {
            std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), audio.sampleRate, static_cast<unsigned int> (audio.samples.getNumChannels()), bitDepth, {}, 0));
            if (writer != nullptr)
            {
                stream.release(); // the writer owns it now
                written = writer->writeFromAudioSampleBuffer (audio.samples, 0, audio.samples.getNumSamples()) && writer->flush();
            }
        }
    }

    if (! written || ! temporary.moveFileTo (destination))
    {
        temporary.deleteFile();
        error = "cannot write " + destination.getFullPathName();
        return false;
    }
    return true;
}
