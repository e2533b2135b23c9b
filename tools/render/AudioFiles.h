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

// Explains why a file of this name cannot hold samples of this bit depth (an
// unknown extension, or 32 bits in AIFF, which has no floating point), or
// returns an empty string when it can.
juce::String whyNotWritable (const juce::File& file, int bitDepth);

// Writes the samples to a temporary file beside destination and renames it to
// destination only when everything was written, so that a failure never leaves
// a half-written file. 32 bits means floating point in WAV.
bool writeAudioFileSafely (const juce::File& destination, const AudioFile& audio, int bitDepth, juce::String& error);
