#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// Runs a buffer through a prepared plug-in in blocks of blockSize frames and
// compensates its reported latency: the result is aligned with the input.
// The result has the input's length plus extraFrames of what follows it.
// progress (if set) receives the fraction done after each block.
juce::AudioBuffer<float> renderOffline (juce::AudioProcessor& plugin,
                                        const juce::AudioBuffer<float>& input,
                                        int blockSize,
                                        int extraFrames,
                                        const std::function<void (double)>& progress = {});
