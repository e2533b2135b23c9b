#pragma once

#include "AudioFiles.h"

// What the LV2 tests share: the programme written to a file, and the two ways
// of rendering it (the project's LV2 host on the LV2 bundle, quelor-render on
// the VST3 one), each into a 32-bit float WAV file.
namespace lv2files
{
// The LV2 bundle under test: the one this build made, or the one named by the
// environment variable QUELOR_TEST_LV2_BUNDLE, so that the same checks can run
// against an installed copy (the package tests do).
juce::File bundle();

// A stereo 32-bit float WAV of the test programme (bass line, kicks, noise-band
// highs) at the given rate.
juce::File writeProgramme (const juce::File& folder, double sampleRate, double seconds);

// Runs the LV2 host on input with these arguments after the three file names;
// fails the test if it does not succeed.
void renderLv2 (const juce::File& input, const juce::File& output, const juce::StringArray& arguments);

// Runs quelor-render on input with these options; fails the test if it does not succeed.
void renderVst3 (const juce::File& input, const juce::File& output, const juce::StringArray& options);

// The samples of a rendered file.
juce::AudioBuffer<float> samplesOf (const juce::File& file);

// Whether two files hold the same samples, bit for bit (and the same bytes).
bool sameAudio (const juce::File& a, const juce::File& b);
}
