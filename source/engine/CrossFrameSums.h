#pragma once

#include "DelayLine.h"
#include "ExpanseKernels.h"

// The expanse stage's three sums for a block of consecutive centres at once,
// vectorised across centres instead of across taps: each vector lane is one
// frame's sum, taken tap by tap in exactly the order that sumsFast takes it
// for that frame (ExpanseKernels.h), so every frame gets the same bits. The
// kernel's taps are the same for every lane, so each tap is one broadcast
// multiply-add per sum for a whole vector of frames.
//
// The vector width is chosen when an engine is prepared: on x86-64, 4 doubles
// (AVX2) or 8 (AVX-512) where the processor has them; width 2 (SSE2, every
// x86-64 processor, and every other processor) is the per-frame sums one
// centre after another, which is faster at that width and gives the same
// bits. The wider forms live in their own files, compiled for those
// instruction sets and called only after the processor says it has them, so
// the module loads and runs on baseline x86-64; elsewhere they are not built.
namespace quelor::expanse
{
using BlockSums = void (*) (const DelayLine& line, int firstCentre, int frames, const Kernels& kernels, double* highLeft, double* highRight, double* shiftedMid) noexcept;

// Whether this processor can run the given width (2, 4 or 8).
bool canRun (int width) noexcept;

// The widest this processor runs.
int widestWidth() noexcept;

// The sums at a width this processor can run, or nothing.
BlockSums blockSumsFor (int width) noexcept;

// The same sums at each width: 4 and 8 in the files compiled for their
// instruction sets (x86-64 only), 2 (the per-frame sums in turn) in
// CrossFrameSums.cpp.
void blockSums2 (const DelayLine&, int, int, const Kernels&, double*, double*, double*) noexcept;
#if defined(__x86_64__)
void blockSums4 (const DelayLine&, int, int, const Kernels&, double*, double*, double*) noexcept;
void blockSums8 (const DelayLine&, int, int, const Kernels&, double*, double*, double*) noexcept;
#endif
}
