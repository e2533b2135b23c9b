#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// Reading and writing the audio files quelor-render works on (WAV and AIFF).
struct AudioFile
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};

// Reads the whole file; on failure returns nothing and sets error.
std::optional<AudioFile> readAudioFile (const juce::File& file, juce::String& error);

// True if the file name's extension is one quelor-render can write.
bool isWritableAudioFile (const juce::File& file);

// Writes the samples to a temporary file beside destination and renames it to
// destination only when everything was written, so that a failure never leaves
// a half-written file. 32 bits means floating point in WAV.
bool writeAudioFileSafely (const juce::File& destination, const AudioFile& audio, int bitDepth, juce::String& error);
