/*
 * Checks the processor from the host's side: reported latency, fixed identity, accepted bus
 * layouts and the audio itself. The audio tests share one pattern: noise goes in, a copy is
 * processed in place, and the copy is compared with the untouched input shifted by the latency.
 * With strength at zero or bypass settled, that comparison must be exact, with no tolerance. The
 * mono test instead compares two processors with each other, and the last test shows that empty
 * blocks leave the delay where it was.
 */
#include "support/ProcessorHarness.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using testsignals::maxDelayedDifference;

namespace
{
struct LatencyCase
{
    double sampleRate;
    int latency;
};

class LatencyBySampleRate : public ::testing::TestWithParam<LatencyCase>
{
};
}

TEST_P (LatencyBySampleRate, IsOneMillisecondButNeverBelowEightSamples)
{
    const auto [sampleRate, latency] = GetParam();
    ProcessorHarness harness (2, sampleRate);
    EXPECT_EQ (harness.processor.getLatencySamples(), latency);
    // The tail is a fixed time in seconds, so the same figure is expected at each sample rate.
    EXPECT_DOUBLE_EQ (harness.processor.getTailLengthSeconds(), 0.25);
}

// The latency is a thousandth of the rate, rounded: 44100 gives 44.1 and so 44, while 44500 gives
// 44.5 and goes up to 45. At 8000 the result is just 8, and at 4000 the 4 samples are raised to
// the minimum of 8.
INSTANTIATE_TEST_SUITE_P (Processor, LatencyBySampleRate, ::testing::Values (LatencyCase { 44100.0, 44 }, LatencyCase { 48000.0, 48 }, LatencyCase { 96000.0, 96 }, LatencyCase { 192000.0, 192 }, LatencyCase { 8000.0, 8 }, LatencyCase { 4000.0, 8 }, LatencyCase { 44500.0, 45 }));

TEST (Processor, LatencyIsReportedAgainOnEveryPrepare)
{
    ProcessorHarness harness (2, 48000.0);
    // The same instance is prepared again at other rates, going up and then down, so a latency
    // kept from an earlier prepare would show.
    harness.processor.prepareToPlay (96000.0, 256);
    EXPECT_EQ (harness.processor.getLatencySamples(), 96);
    harness.processor.prepareToPlay (44100.0, 256);
    EXPECT_EQ (harness.processor.getLatencySamples(), 44);
}

TEST (Processor, IdentityAndProgramsAreFixed)
{
    Quelor processor;
    EXPECT_EQ (processor.getName(), "QUELOR");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // There is one program, so selecting index 3 and renaming program 0 must both have no effect.
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    for (const int index : { 0, 1, -1, 42 })
        EXPECT_EQ (processor.getProgramName (index), "Default");

    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
}

TEST (Processor, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool supported;
    };
    // The last three pairs have matching input and output, so they can only be refused for the
    // channel set itself, not for a mismatch.
    const Case cases[] = {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::disabled(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
    };

    Quelor processor;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (Processor, StrengthZeroPassesTheInputDelayedByTheLatency)
{
    ProcessorHarness harness (2, 48000.0, 100, { 0.0f });

    const auto input = testsignals::noise (2, 4800, 7);
    auto output = input;
    harness.process (output);

    const int latency = harness.processor.getLatencySamples();
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (maxDelayedDifference (input, output, ch, latency), 0.0f);
        // During the first 48 samples no input has come through the delay yet, so the output has
        // to be exact silence.
        for (int i = 0; i < latency; ++i)
            EXPECT_EQ (output.getSample (ch, i), 0.0f);
    }
}

TEST (Processor, BypassKeepsTheLatencyAndSettlesOnTheDelayedInput)
{
    // A host can bypass in two ways, by the parameter or by calling the bypassed process function.
    // Both must keep the latency and end on the same delayed input.
    for (const bool throughBypassedCall : { false, true })
    {
        SCOPED_TRACE (throughBypassedCall ? "processBlockBypassed" : "bypass parameter");
        ProcessorHarness harness (2, 48000.0, 256, { 100.0f, true });
        const int latency = harness.processor.getLatencySamples();

        // Set after the harness is built, so the processor starts active and has to fade out. A
        // bypass already on at prepare is the next test's case.
        if (! throughBypassedCall)
            harness.set (parameterIds::bypass, 1.0f);

        // The amount fades out over a few time constants of 8 ms; after 0.3 s it is exactly 0.
        const auto input = testsignals::noise (2, 48000, 11);
        auto output = input;
        harness.process (output, throughBypassedCall);

        EXPECT_EQ (harness.processor.getLatencySamples(), latency);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (maxDelayedDifference (input, output, ch, latency, 14400), 0.0f);
    }
}

TEST (Processor, BypassedAtPrepareIsTransparentFromTheFirstSample)
{
    ProcessorHarness harness (2, 44100.0, 64, { 100.0f, false, true });

    const auto input = testsignals::noise (2, 4410, 3);
    auto output = input;
    harness.process (output);
    // Nothing is skipped here: no fade may be heard when bypass was on before the first block. The
    // delay of 44 samples is the latency at 44100.
    EXPECT_EQ (maxDelayedDifference (input, output, 0, 44), 0.0f);
    EXPECT_EQ (maxDelayedDifference (input, output, 1, 44), 0.0f);
}

TEST (Processor, MonoBusIgnoresExpanseAndMatchesTheStereoPathOnDualMono)
{
    ProcessorHarness mono (1, 48000.0, 512, { 100.0f, true });
    ProcessorHarness stereo (2, 48000.0, 512, { 100.0f, false }); // what the mono bus must behave like

    const auto input = testsignals::noise (1, 9600, 5);
    auto monoOut = input;
    mono.process (monoOut);

    juce::AudioBuffer<float> stereoOut (2, input.getNumSamples());
    // The mono signal goes to both channels, so left and right are identical and the stereo
    // processor has no side difference to work on.
    stereoOut.copyFrom (0, 0, input, 0, 0, input.getNumSamples());
    stereoOut.copyFrom (1, 0, input, 0, 0, input.getNumSamples());
    stereo.process (stereoOut);

    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ (monoOut.getSample (0, i), stereoOut.getSample (0, i)) << i;
}

TEST (Processor, EmptyBlocksChangeNothing)
{
    ProcessorHarness harness;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);

    // Two kinds of empty are tried: channels without samples, then samples without channels. The
    // note in the MIDI buffer must survive both.
    juce::AudioBuffer<float> empty (2, 0);
    harness.processor.processBlock (empty, midi);
    juce::AudioBuffer<float> noChannels (0, 256);
    harness.processor.processBlock (noChannels, midi);
    EXPECT_EQ (midi.getNumEvents(), 1);

    // The delay line did not move: a following block still starts with the latency's silence.
    harness.set (parameterIds::strength, 0.0f);
    // Strength is set before this prepare so that zero is in force from the first sample; the
    // comparison below leaves no time for a fade. The empty block must then come between the
    // prepare and the audio to show that it moves nothing.
    harness.processor.prepareToPlay (48000.0, 512);
    harness.processor.processBlock (empty, midi);
    const auto input = testsignals::noise (2, 512, 9);
    auto output = input;
    harness.process (output);
    EXPECT_EQ (maxDelayedDifference (input, output, 0, 48), 0.0f);
}
