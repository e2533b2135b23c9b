// What the processor hands the engine: Strength as a fraction, the Expanse
// switch on a stereo bus only, nothing while bypassed, every sample in order.
// A processor must give, sample for sample, what the engine gives on its own
// with those controls.
#include "support/ProcessorHarness.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
struct Case
{
    int channels;
    float strength;
    bool expanse, bypass;
    int blockSize;
};

// The engine alone, prepared and driven with the controls docs/dsp.md gives:
// amount = Strength * 0.01 (0 while bypassed), expanse = the switch on two
// channels, 0 on one; a mono bus feeds its sample to both inputs.
juce::AudioBuffer<float> engineAlone (const juce::AudioBuffer<float>& input, const Case& c, float strength, double sampleRate)
{
    const double amount = c.bypass ? 0.0 : static_cast<double> (strength) * 0.01;
    const double expanse = c.channels >= 2 && c.expanse ? 1.0 : 0.0;
    quelor::Engine engine;
    engine.prepare (sampleRate, amount, expanse);
    juce::AudioBuffer<float> output (input);
    for (int i = 0; i < output.getNumSamples(); ++i)
    {
        float left = output.getSample (0, i);
        float right = c.channels >= 2 ? output.getSample (1, i) : left;
        engine.processSample (left, right, amount, expanse);
        output.setSample (0, i, left);
        if (c.channels >= 2)
            output.setSample (1, i, right);
    }
    return output;
}
}

TEST (EngineDriving, TheProcessorGivesWhatTheEngineGivesWithTheControlsTheDesignDerives)
{
    const Case cases[] = {
        { 2, 100.0f, false, false, 512 },
        { 2, 100.0f, true, false, 512 },
        { 2, 40.0f, true, false, 64 },
        { 2, 73.37f, false, false, 1000 },
        { 2, 100.0f, true, true, 512 },
        { 1, 100.0f, true, false, 512 },
        { 1, 55.0f, false, false, 31 },
    };
    const double sampleRate = 48000.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.channels) + " channels, Strength " + juce::String (c.strength) + (c.expanse ? ", Expanse" : "") + (c.bypass ? ", bypassed" : "") + ", blocks of " + juce::String (c.blockSize));
        const auto input = testsignals::noise (c.channels, 24000, 5, 0.8f);
        ProcessorHarness harness (c.channels, sampleRate, c.blockSize, { c.strength, c.expanse, c.bypass });
        auto processed = input;
        harness.process (processed);
        // The parameter keeps the value nearest the one set on its 0.01 grid.
        const float strength = harness.get (parameterIds::strength);
        ASSERT_NEAR (strength, c.strength, 0.005f);
        const auto expected = engineAlone (input, c, strength, sampleRate);
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (processed.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << ", sample " << i;
    }
}
