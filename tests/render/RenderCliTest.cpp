// quelor-render end to end: the real executable on small generated files.
#include "AudioFiles.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

namespace
{
struct CliResult
{
    int exitCode;
    juce::String output;
};

class RenderCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("quelor-render-test");
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    CliResult run (juce::StringArray args) const
    {
        args.insert (0, QUELOR_RENDER_EXECUTABLE);
        juce::ChildProcess process;
        EXPECT_TRUE (process.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
        const auto output = process.readAllProcessOutput();
        EXPECT_TRUE (process.waitForProcessToFinish (60000));
        return { static_cast<int> (process.getExitCode()), output };
    }

    juce::File write (const juce::String& name, const juce::AudioBuffer<float>& samples, double sampleRate = 48000.0, int bits = 32) const
    {
        const auto file = folder.getChildFile (name);
        juce::String error;
        EXPECT_TRUE (writeAudioFileSafely (file, { samples, sampleRate }, bits, error)) << error;
        return file;
    }

    juce::StringArray filesInFolder() const
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
            names.add (entry.getFile().getFileName());
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, ".*", juce::File::findFiles))
            names.add (entry.getFile().getFileName());
        names.sort (false);
        return names;
    }

    AudioFile read (const juce::File& file) const
    {
        juce::String error;
        auto audio = readAudioFile (file, error);
        EXPECT_TRUE (audio.has_value()) << error;
        return audio ? *audio : AudioFile {};
    }

    juce::File folder;
};

juce::AudioBuffer<float> impulse (int channels, int length, int at)
{
    juce::AudioBuffer<float> buffer (channels, length);
    buffer.clear();
    for (int ch = 0; ch < channels; ++ch)
        buffer.setSample (ch, at, 0.5f);
    return buffer;
}
}

TEST_F (RenderCli, CompensatesTheLatencyForMonoAndStereoAtAnyRate)
{
    struct Case
    {
        int channels;
        double sampleRate;
        int block;
    };
    for (const auto& c : { Case { 2, 48000.0, 512 }, Case { 1, 44100.0, 64 }, Case { 2, 96000.0, 1 } })
    {
        SCOPED_TRACE (juce::String (c.channels) + " channel(s) at " + juce::String (c.sampleRate));
        const auto input = write ("impulse.wav", impulse (c.channels, 4000, 1234), c.sampleRate);
        const auto output = folder.getChildFile ("out.wav");
        const auto result = run ({ input.getFullPathName(), output.getFullPathName(), "--strength", "0", "--block", juce::String (c.block), "--force" });
        ASSERT_EQ (result.exitCode, 0) << result.output;

        const auto rendered = read (output);
        EXPECT_EQ (rendered.sampleRate, c.sampleRate);
        ASSERT_EQ (rendered.samples.getNumChannels(), c.channels);
        ASSERT_EQ (rendered.samples.getNumSamples(), 4000);
        for (int ch = 0; ch < c.channels; ++ch)
        {
            EXPECT_EQ (rendered.samples.getSample (ch, 1234), 0.5f);
            EXPECT_EQ (rendered.samples.getMagnitude (ch, 0, 1234), 0.0f);
            EXPECT_EQ (rendered.samples.getMagnitude (ch, 1235, 4000 - 1235), 0.0f);
        }
        input.deleteFile();
    }
}

TEST_F (RenderCli, StrengthZeroGivesTheInputBackAndTheTailIsOptional)
{
    const auto noise = testsignals::noise (2, 24000, 99);
    const auto input = write ("noise.wav", noise);
    const auto output = folder.getChildFile ("out.wav");
    ASSERT_EQ (run ({ input.getFullPathName(), output.getFullPathName(), "--strength", "0", "--bit-depth", "32", "--keep-tail" }).exitCode, 0);

    const auto rendered = read (output);
    ASSERT_EQ (rendered.samples.getNumSamples(), 24000 + 12000);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR (testsignals::maxDelayedDifference (noise, rendered.samples, ch, 0), 0.0f, 1e-6f);
}

TEST_F (RenderCli, RefusesBadRequestsWithAMessageAndLeavesNothingBehind)
{
    const auto stereo = write ("in.wav", testsignals::noise (2, 4800, 1));
    const auto surround = write ("six.wav", testsignals::noise (6, 4800, 2));
    const auto existing = write ("exists.wav", testsignals::noise (2, 100, 3));
    const auto notAudio = folder.getChildFile ("text.wav");
    notAudio.replaceWithText ("this is not audio");
    const auto before = filesInFolder();

    struct Case
    {
        const char* what;
        juce::StringArray args;
        int exitCode;
    };
    const auto in = stereo.getFullPathName();
    const auto out = folder.getChildFile ("out.wav").getFullPathName();
    const Case cases[] = {
        { "missing input", { folder.getChildFile ("none.wav").getFullPathName(), out }, 1 },
        { "unreadable input", { notAudio.getFullPathName(), out }, 1 },
        { "output is the input", { in, in, "--force" }, 1 },
        { "output exists", { in, existing.getFullPathName() }, 1 },
        { "unsupported output format", { in, folder.getChildFile ("out.mp3").getFullPathName() }, 1 },
        { "32-bit AIFF", { in, folder.getChildFile ("out.aiff").getFullPathName(), "--bit-depth", "32" }, 1 },
        { "too many channels", { surround.getFullPathName(), out }, 1 },
        { "bundle does not load", { in, out, "--plugin", folder.getChildFile ("Nothing.vst3").getFullPathName() }, 1 },
        { "not a bundle", { in, out, "--plugin", notAudio.getFullPathName() }, 1 },
        { "unknown option", { in, out, "--loudness", "11" }, 2 },
        { "strength out of range", { in, out, "--strength", "101" }, 2 },
        { "strength not a number", { in, out, "--strength", "lots" }, 2 },
        { "bad switch", { in, out, "--expanse", "maybe" }, 2 },
        { "block size zero", { in, out, "--block", "0" }, 2 },
        { "bit depth", { in, out, "--bit-depth", "20" }, 2 },
        { "missing value", { in, out, "--strength" }, 2 },
        { "no output", { in }, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = run (c.args);
        EXPECT_EQ (result.exitCode, c.exitCode) << result.output;
        EXPECT_TRUE (result.output.startsWith ("quelor-render: ")) << result.output;
        EXPECT_EQ (result.output.trim().indexOfChar ('\n'), -1) << result.output;
        EXPECT_EQ (filesInFolder(), before);
    }
    EXPECT_EQ (read (existing).samples.getNumSamples(), 100);
}

TEST_F (RenderCli, ForceReplacesAnExistingOutputAndHelpIsComplete)
{
    const auto input = write ("in.wav", testsignals::noise (2, 4800, 4));
    const auto existing = write ("exists.wav", testsignals::noise (2, 100, 5));
    const auto result = run ({ input.getFullPathName(), existing.getFullPathName(), "--force", "--bit-depth", "16", "--expanse", "on", "--strength", "100" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("real time")) << result.output;
    EXPECT_EQ (read (existing).samples.getNumSamples(), 4800);

    const auto aiff = folder.getChildFile ("out.aif");
    ASSERT_EQ (run ({ input.getFullPathName(), aiff.getFullPathName(), "--bypass" }).exitCode, 0);
    EXPECT_EQ (read (aiff).samples.getNumSamples(), 4800);

    const auto help = run ({ "--help" });
    EXPECT_EQ (help.exitCode, 0);
    for (const auto* option : { "--plugin", "--strength", "--expanse", "--bypass", "--block", "--bit-depth", "--force", "--keep-tail", "--snapshot", "--width" })
        EXPECT_TRUE (help.output.contains (option)) << option;
}

TEST_F (RenderCli, SnapshotShowsTheEditorOpenedThroughTheHostInterface)
{
    const juce::File xvfbRun ("/usr/bin/xvfb-run");
    if (! xvfbRun.existsAsFile())
        GTEST_SKIP() << "xvfb-run is not installed";

    const auto picture = folder.getChildFile ("editor.png");
    juce::ChildProcess process;
    ASSERT_TRUE (process.start (juce::StringArray { xvfbRun.getFullPathName(), "-a", "-s", "-screen 0 1280x1024x24", QUELOR_RENDER_EXECUTABLE, "--snapshot", picture.getFullPathName(), "--width", "214", "--strength", "100" }));
    const auto output = process.readAllProcessOutput();
    ASSERT_TRUE (process.waitForProcessToFinish (60000));
    ASSERT_EQ (process.getExitCode(), 0u) << output;

    const auto image = juce::ImageFileFormat::loadFrom (picture);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 214);
    EXPECT_EQ (image.getHeight(), 160);
    // At Strength 100 the knob's ring is lit amber: warm, bright pixels around the centre.
    int warm = 0;
    for (int y = 60; y < 130; ++y)
        for (int x = 70; x < 145; ++x)
            if (const auto c = image.getPixelAt (x, y); c.getRed() > 150 && c.getRed() > c.getBlue() + 60)
                ++warm;
    EXPECT_GT (warm, 100);
}
