#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A short deterministic stereo clip to show what the plug-in does: a bass line
// with kick drums, a wide pad whose low notes reach below 100 Hz, and bright
// noise-band highs. The same bytes on every run.
juce::AudioBuffer<float> makeDemoClip (double sampleRate, double seconds);
