#pragma once

#include <juce_core/juce_core.h>

// How much audio a file really holds, against what its header declares. An
// interrupted copy holds less; a recorder that never finished its header
// declares no audio (a data size of 0) in front of audio it did write.
struct AudioExtent
{
    juce::int64 declaredFrames = 0;
    juce::int64 presentFrames = 0; // whole frames only
    // For the uncompressed containers: where the first frame starts (-1 if
    // unknown) and the byte order of its samples.
    juce::int64 audioStart = -1;
    bool littleEndian = true;

    bool isDamaged() const { return presentFrames != declaredFrames; }
};

// The containers whose extent can be measured.
enum class Container
{
    wav, // RIFF, RIFX, RF64 and BW64, WAVE_FORMAT_EXTENSIBLE among them
    wave64,
    aiff, // AIFF and AIFF-C
    flac
};

// Measures a file: for the uncompressed containers by walking its chunks to
// where the audio starts and comparing the size its header declares with the
// file's size, in whole frames of bytesPerFrame; for FLAC by decoding it to
// the last complete frame against the declaredFrames its header gives.
AudioExtent measureExtent (const std::string& path, Container container, int bytesPerFrame, juce::int64 declaredFrames);
