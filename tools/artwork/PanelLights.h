#pragma once

#include "Canvas.h"

namespace artwork
{
// The light effects painted into the front panel, each returning the light
// it adds at a panel pixel centre.

// The cyan waveform trace running out from both ends of the lamp.
Rgb waveformLight (float x, float y);

// Amber rays fanning out downwards from below the lamp towards the knob.
Rgb rayLight (float x, float y);

// A glowing halo hugging the knob, amber on its left and cyan on its right,
// with bright accents where it meets the knob's rim. It fades out before the
// bottom of the knob so nothing reaches the label below.
Rgb knobHaloLight (float x, float y);
}
