#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// Runs a file's worth of audio through a prepared plug-in in blocks of
// blockSize frames and compensates its reported latency: the result is aligned
// with the input and has the input's length plus extraFrames of what follows
// it. Only one block is held at a time, whatever the length.
struct OfflineStream
{
    int channels = 2;
    juce::int64 inputFrames = 0;
    int blockSize = 512;
    juce::int64 extraFrames = 0;

    // Fills the first `count` frames of the block with the next input frames;
    // false stops the render.
    std::function<bool (juce::AudioBuffer<float>& block, int count)> read;
    // Takes `count` output frames of the block from frame `start` on, in order;
    // false stops the render.
    std::function<bool (const juce::AudioBuffer<float>& block, int start, int count)> write;
    // Receives the fraction done after each block (optional).
    std::function<void (double)> progress;
};

// Returns whether every block was read, processed and written.
bool renderOffline (juce::AudioProcessor& plugin, const OfflineStream& stream);
