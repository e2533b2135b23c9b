#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Deterministic test material for the processor and host tests.
namespace testsignals
{
// Uniform noise in [-amplitude, amplitude), the same for the same seed.
inline juce::AudioBuffer<float> noise (int channels, int samples, juce::int64 seed, float amplitude = 0.5f)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    juce::Random random (seed);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * amplitude);
    return buffer;
}

// Largest absolute difference between output[i + delay] and input[i] over
// the samples both cover.
inline float maxDelayedDifference (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int channel, int delay, int from = 0)
{
    float worst = 0.0f;
    for (int i = from; i < input.getNumSamples() && i + delay < output.getNumSamples(); ++i)
        worst = std::max (worst, std::abs (output.getSample (channel, i + delay) - input.getSample (channel, i)));
    return worst;
}
}
