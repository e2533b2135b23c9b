/*
 * Makes the input for the LV2 tests, runs the two renderers on it as child processes and reads or
 * compares what they wrote. Data passes between the steps only as WAV files, so a test writes the
 * programme first, renders it through one or both hosts and then looks at the outputs. Failures
 * are recorded as non-fatal, so the calling test carries on and its own checks still run.
 */
#include "Lv2Files.h"

#include "Commands.h"
#include "support/ProgramSignal.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace lv2files
{
juce::File bundle()
{
    const char* chosen = std::getenv ("QUELOR_TEST_LV2_BUNDLE");
    return juce::File (chosen != nullptr ? chosen : QUELOR_LV2_BUNDLE);
}

juce::File writeProgramme (const juce::File& folder, double sampleRate, double seconds)
{
    // The cast drops any fraction of a frame; 2 s at 44100 Hz gives 88200 frames.
    const int frames = static_cast<int> (sampleRate * seconds);
    const ProgramSignal programme (sampleRate, frames);
    AudioFile audio { juce::AudioBuffer<float> (2, frames), sampleRate };
    audio.samples.copyFrom (0, 0, programme.left.data(), frames);
    audio.samples.copyFrom (1, 0, programme.right.data(), frames);
    // The rate is part of the name, so programmes at different rates can share a folder, while a
    // second one at the same rate has the same name.
    const auto file = folder.getChildFile ("programme-" + juce::String (juce::roundToInt (sampleRate)) + ".wav");
    juce::String error;
    EXPECT_TRUE (writeAudioFileSafely (file, audio, 32, error)) << error;
    return file;
}

void renderLv2 (const juce::File& input, const juce::File& output, const juce::StringArray& arguments)
{
    juce::StringArray command { QUELOR_LV2_HOST, bundle().getFullPathName(), input.getFullPathName(), output.getFullPathName() };
    command.addArray (arguments);
    const auto result = commands::run (command);
    EXPECT_EQ (result.exitCode, 0) << command.joinIntoString (" ") << "\n"
                                   << result.output;
}

void renderVst3 (const juce::File& input, const juce::File& output, const juce::StringArray& options)
{
    // The output has to be 32-bit like the LV2 host's, since sameAudio compares whole files and
    // not decoded samples.
    juce::StringArray command { QUELOR_RENDER_EXECUTABLE, input.getFullPathName(), output.getFullPathName(), "--plugin", QUELOR_VST3_BUNDLE, "--bit-depth", "32", "--force" };
    command.addArray (options);
    const auto result = commands::run (command);
    EXPECT_EQ (result.exitCode, 0) << command.joinIntoString (" ") << "\n"
                                   << result.output;
}

juce::AudioBuffer<float> samplesOf (const juce::File& file)
{
    juce::String error;
    auto audio = readAudioFile (file, error);
    EXPECT_TRUE (audio.has_value()) << error;
    // An unreadable file gives an empty buffer after the failure is recorded, so callers check the
    // sample counts before comparing memory.
    return audio ? audio->samples : juce::AudioBuffer<float>();
}

bool sameAudio (const juce::File& a, const juce::File& b)
{
    // The size limit keeps two renders that hold little more than a header from passing as equal.
    // Testing a alone is enough, as b must have identical content.
    return a.existsAsFile() && a.getSize() > 1000 && a.hasIdenticalContentTo (b);
}
}
