#pragma once

#include "EngineState.h"

namespace quelor
{
// The plug-in's signal engine: turns each stereo frame into a processed frame,
// delayed by halfLength samples. All signal state is double precision; only the
// samples exchanged with the caller and those kept in the delay line are floats.
//
// Per frame, before the delay line: a synthesised sub one octave below the
// bass (two cycle detectors on the mid signal, normalised and band-limited,
// minus a short 66 Hz burst on attacks) is added to both channels, and the
// side below about 100 Hz is narrowed. After it: the expanse stage widens the
// top with a phase-shifted copy of the mid and lifts each channel's highs.
//
// The delay gives the expanse stage halfLength frames of look-ahead and
// look-behind around the output frame, so its phase shifter adds no latency of
// its own beyond the one millisecond the host is told about.
class Engine : private EngineState
{
public:
    // Discards all signal state and prepares for sampleRate (> 0). The smoothed
    // controls start at amount and expanse without a ramp. Allocates.
    void prepare (double sampleRate, double amount, double expanse);

    // Processes one frame in place. amount (0..1) and expanse (0 or 1) are
    // targets that the engine follows with an 8 ms one-pole. Never allocates.
    void processSample (float& left, float& right, double amount, double expanse) noexcept;

    // The same processing done the straightforward way: the kernel sums tap by
    // tap around the ring, the C library's sine and tanh. Its output matches
    // processSample to within 1e-6; tests and the benchmark compare the two.
    void processSampleReference (float& left, float& right, double amount, double expanse) noexcept;

    // A read-only view of every field; halfLength is the latency in samples.
    const EngineState& state() const noexcept { return *this; }

private:
    template <bool fast>
    void process (float& left, float& right, double amount, double expanse) noexcept;
    template <bool fast>
    void writeFrame (double inL, double inR) noexcept;
    template <bool fast>
    void readFrame (float& left, float& right) noexcept;
};
}
