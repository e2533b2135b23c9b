#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// How much audio a file really holds, against what its header declares. An
// interrupted copy holds less; a recorder that never finished its header
// declares no audio (a data size of 0) in front of audio it did write.
struct AudioExtent
{
    juce::int64 declaredFrames = 0;
    juce::int64 presentFrames = 0; // whole frames only

    bool isDamaged() const { return presentFrames != declaredFrames; }
};

// Measures the file that reader was opened on (WAV, AIFF or FLAC): for WAV and
// AIFF from where the audio starts and the file's size, for FLAC by decoding
// it to the last complete frame.
AudioExtent measureExtent (const juce::File& file, const juce::AudioFormatReader& reader);
