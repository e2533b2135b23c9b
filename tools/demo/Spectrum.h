#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Averaged power spectra (Welch's method with a Hann window) for the demo plots.
struct Spectra
{
    double binWidth = 0.0;
    std::vector<double> mid, side, left; // power per bin, 0 Hz to half the sample rate
};

Spectra measureSpectra (const juce::AudioBuffer<float>& stereo, double sampleRate, int fftOrder = 13);
