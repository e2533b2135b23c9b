// quelor-render on inputs of different lengths, and what it reports on the way.
#include "RenderCliFixture.h"

TEST_F (RenderCli, PeakMemoryDoesNotGrowWithTheLength)
{
    // Ten and a hundred seconds of 48 kHz stereo: a render that held the whole
    // file would need about 70 MB more for the longer one.
    const auto signal = testsignals::noise (2, 48000, 17, 0.25f);
    const auto repeated = [&] (const juce::String& name, int seconds)
    {
        const auto file = folder.getChildFile (name);
        juce::String error;
        EXPECT_TRUE (writeAudioFileSafely (
            file.getFullPathName().toStdString(),
            48000.0,
            2,
            24,
            [&] (juce::AudioFormatWriter& writer)
            {
                // The same one-second buffer is written once per second of length, so even the
                // long file is made without a long buffer here.
                for (int second = 0; second < seconds; ++second)
                    if (! writer.writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples()))
                        return false;
                return true; },
            error))
            << error;
        return file;
    };
    const auto shortInput = repeated ("short.wav", 10), longInput = repeated ("long.wav", 100);

    const auto measure = [&] (const juce::File& input)
    {
        // Both runs write to the same out.flac, so the second one meets the file the first left
        // behind.
        const auto [exitCode, kilobytes] = runMeasured ({ input.getFullPathName(), folder.getChildFile ("out.flac").getFullPathName(), "--force", "--keep-tail" });
        EXPECT_EQ (exitCode, 0);
        return kilobytes;
    };
    // The long input must be measured last: the length check below reads the out.flac that this
    // run leaves.
    const auto shortPeak = measure (shortInput), longPeak = measure (longInput);
    // The kept tail adds 12000 frames, a quarter of a second at 48 kHz.
    EXPECT_EQ (read (folder.getChildFile ("out.flac")).samples.getNumSamples(), 100 * 48000 + 12000);
    // Without this, two failed measurements of 0 KB would pass the comparison below.
    EXPECT_GT (shortPeak, 0);
    EXPECT_LE (longPeak, shortPeak + shortPeak / 10) << "short: " << shortPeak << " KB, ten times longer: " << longPeak << " KB";
}

TEST_F (RenderCli, ClippedSamplesAreCountedForIntegerOutputsOnly)
{
    // 1,234 samples far above full scale in quiet noise; at Strength 0 the
    // plug-in gives its input back, so exactly these are clipped.
    auto samples = testsignals::noise (2, 24000, 18, 0.25f);
    // The last index is 17 * 1233 = 20961, inside the 24000 frames, and no position repeats, so
    // the count is exact. Channels alternate and every third sample is negative, which covers both
    // channels and both ends of the range.
    for (int i = 0; i < 1234; ++i)
        samples.setSample (i % 2, 17 * i, i % 3 == 0 ? -1.5f : 1.5f);
    const auto input = write ("loud.wav", samples);

    struct Case
    {
        int bits;
        const char* warning; // nullptr: none
    };
    for (const auto& c : { Case { 16, "quelor-render: warning: the output peaks above 0 dBFS and 1,234 samples are clipped in 16-bit; use --bit-depth 32 to keep it" },
                           Case { 24, "quelor-render: warning: the output peaks above 0 dBFS and 1,234 samples are clipped in 24-bit; use --bit-depth 32 to keep it" },
                           Case { 32, nullptr } })
    {
        SCOPED_TRACE (c.bits);
        const auto output = folder.getChildFile ("out.wav");
        const auto result = run ({ input.getFullPathName(), output.getFullPathName(), "--strength", "0", "--force", "--bit-depth", juce::String (c.bits) });
        ASSERT_EQ (result.exitCode, 0) << result.output;
        const auto lines = linesOf (result.output);
        ASSERT_EQ (lines.size(), c.warning != nullptr ? 2 : 1) << result.output;
        if (c.warning != nullptr)
        {
            EXPECT_EQ (lines[0], c.warning);
        }
        // The peak is reported as it was before clipping, the same at each bit depth: 20 * log10
        // (1.5) is about 3.5 dB.
        EXPECT_TRUE (lines[lines.size() - 1].contains ("out 3.5 dBFS")) << lines[lines.size() - 1];
        // Channel 0 got the samples with even i, so it holds 1.5 peaks that only the 32-bit file
        // can give back.
        EXPECT_EQ (read (output).samples.getMagnitude (0, 0, 24000) > 1.0f, c.bits == 32);
    }
}
