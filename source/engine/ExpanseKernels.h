#pragma once

#include "DelayLine.h"

#include <vector>

// The expanse stage's two FIR kernels, taps 0..G of a window spanning -G..G
// around the output frame, and the sums that apply them to the delay line.
namespace quelor::expanse
{
// Band-limited 90 degree phase shifter for 1500 Hz to min(0.47 fs, 19 kHz),
// Hann-windowed; used antisymmetrically (tap -k is -tap k). Tap 0 is 0.
std::vector<double> makeHilbertKernel (double sampleRate, int halfLength);

// High-pass whose gain ramps linearly from min(0.22 fs, 6 kHz) to
// min(0.46 fs, 15.5 kHz), Hann-windowed; used symmetrically. Tap 0 is set so
// that the gain at 0 Hz is exactly zero.
std::vector<double> makeHighPassKernel (double sampleRate, int halfLength);

// The two kernels as every form of the sums reads them (the reference and
// the per-frame sums here, the block sums at each vector width in
// CrossFrameSums.h, the transforms in ConvolutionSums.h): taps 0..halfLength
// of each, owned by whoever made them.
struct Kernels
{
    const double* hilbert = nullptr;
    const double* highPass = nullptr;
    int halfLength = 0;
};

struct Sums
{
    double highLeft = 0.0; // high-passed left at the centre
    double highRight = 0.0; // high-passed right at the centre
    double shiftedMid = 0.0; // phase-shifted mid at the centre
};

// The sums for the centre record at `centre` (a position in the delay line's
// storage, with the kernels' halfLength records on either side).

// The straightforward form: one tap at a time. Kept as the reference for the
// fast forms.
Sums sumsReference (const DelayLine& line, int centre, const Kernels& kernels) noexcept;

// The same sums two doubles per vector instruction, four taps a step, for
// one frame at a time. Only the order of the additions differs from the
// reference; the block form (CrossFrameSums.h) keeps this order exactly.
Sums sumsFast (const DelayLine& line, int centre, const Kernels& kernels) noexcept;
}
