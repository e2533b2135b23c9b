#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// Reading and writing the audio files quelor-render works on (WAV, AIFF, FLAC).
struct AudioFile
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};

// Reads the audio the file holds, never past its end. A file that holds less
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
juce::String whyNotWritable (const juce::File& file, int bitDepth);

// Writes the samples to a temporary file beside destination and renames it to
// destination only when everything was written, so that a failure never leaves
// a half-written file. 32 bits means floating point in WAV.
bool writeAudioFileSafely (const juce::File& destination, const AudioFile& audio, int bitDepth, juce::String& error);

// Duration and frame count for messages: "2.00 s (96,000 frames)".
juce::String describeFrames (juce::int64 frames, double sampleRate);

// A count with thousands separators: "1,413".
juce::String withThousands (juce::int64 count);
