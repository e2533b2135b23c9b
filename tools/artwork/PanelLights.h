#pragma once

#include "Canvas.h"

#include <vector>

namespace artwork
{
// The light effects painted into the front panel besides the ring, each
// returning the light it adds at a panel pixel centre.

// The cyan waveform running out from both ends of the lamp, drawn the way a
// recorder shows audio: for every pixel column the lowest and highest
// sample in it, with the bright body of the signal (its short-term level)
// inside. The signal is a bass line under kick drums: sharp attacks whose
// pitch drops as they decay, and the bass ducking under each kick and
// swelling back. The two sides mirror each other about the lamp.
class Waveform
{
public:
    // `axisY` is the row of the zero line; the signal starts `innerLeft`
    // and `innerRight` (mirrored about the lamp) and runs `length` pixels
    // outwards; full scale is `height` pixels either side of the axis.
    Waveform (float axisY, float innerLeft, float innerRight, int length, float height);

    Rgb lightAt (float x, float y) const;

private:
    struct Column
    {
        float low, high; // the column's extreme samples, -1 to 1
        float level; // the signal's short-term level, 0 to 1
        float fade; // how strongly the column is drawn
    };

    // The column `s` pixels out from the lamp, or null beyond the ends.
    const Column* columnAt (int s) const;
    int outwardColumn (float x) const;

    float axisY, innerLeft, innerRight, height;
    std::vector<Column> columns;
};

// Amber rays fanning out downwards from below the lamp towards the knob.
Rgb rayLight (float x, float y);

// A bright flare where a ring of light disappears behind the knob's rim:
// a hot spot with short streaks, in the given light colours.
Rgb flareLight (float x, float y, float atX, float atY, Rgb hot, Rgb tint);
}
