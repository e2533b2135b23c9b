#pragma once

#include "RenderOptions.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Renders options.input to options.output through the plug-in: prints any
// warnings and one summary line, or one error line, on stderr. Returns the
// exit code (0, or console::renderError with nothing left behind).
int renderFile (const RenderOptions& options);

// Replaces NaN and infinite samples among the first frames of the buffer with
// silence and returns how many there were.
juce::int64 silenceNonFinite (juce::AudioBuffer<float>& samples, int frames);
