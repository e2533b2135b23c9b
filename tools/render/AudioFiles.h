#pragma once

#include "AudioInput.h"

#include <juce_audio_formats/juce_audio_formats.h>

// Reading and writing the audio files quelor-render works on.
struct AudioFile
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};

// Opens the audio the file holds for reading in blocks (see AudioInput::open),
// or explains why not: not found, a folder, an encoding that is not read.
// The path is the file's bytes as the file system has them.
std::unique_ptr<AudioInput> openAudioFile (const std::string& path, bool salvage, juce::String& error, juce::String& warning);
std::unique_ptr<AudioInput> openAudioFile (const juce::File& file, bool salvage, juce::String& error, juce::String& warning);

// Reads the audio the file holds, never past its end, all at once. A file that holds less
// than its header declares (or audio behind a header that declares none) is
// refused with a one-line error, unless salvage is set: then what is there is
// read and warning tells what happened. On failure returns nothing and sets error.
std::optional<AudioFile> readAudioFile (const juce::File& file, bool salvage, juce::String& error, juce::String& warning);

// The same for a file that must be whole.
std::optional<AudioFile> readAudioFile (const juce::File& file, juce::String& error);

// The extensions that name an output format, without the dot.
juce::StringArray writableExtensions();

// Explains why a file of this name cannot hold samples of this bit depth (an
// unknown extension, or 32 bits in AIFF or FLAC, which have no floating point),
// or returns an empty string when it can.
juce::String whyNotWritable (const std::string& path, int bitDepth);

// Explains why a file of this name cannot hold this much audio (an AIFF file's
// sizes are 32-bit fields that its writer fills as signed numbers), or returns
// an empty string when it can. WAV past 4 GiB is written as RF64.
juce::String whyTooLong (const std::string& path, int channels, juce::int64 frames, int bitDepth);

// Writes a file in blocks: produce gets a writer and returns whether all went
// in. The file is filled under a temporary name beside destination and renamed
// to destination only when everything was written, so that a failure never
// leaves a half-written file. 32 bits means floating point in WAV.
bool writeAudioFileSafely (const std::string& destination, double sampleRate, int channels, int bitDepth, const std::function<bool (juce::AudioFormatWriter&)>& produce, juce::String& error);

// Writes the samples to a temporary file beside destination and renames it to
// destination only when everything was written, so that a failure never leaves
// a half-written file. 32 bits means floating point in WAV.
bool writeAudioFileSafely (const juce::File& destination, const AudioFile& audio, int bitDepth, juce::String& error);

// Duration and frame count for messages: "2.00 s (96,000 frames)".
juce::String describeFrames (juce::int64 frames, double sampleRate);

// A count with thousands separators: "1,413".
juce::String withThousands (juce::int64 count);
