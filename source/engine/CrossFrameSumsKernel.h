#pragma once

// The body of the block sums for one vector width, included by one source
// file per instruction set (CrossFrameSumsAvx2.cpp, CrossFrameSumsAvx512.cpp).
// Everything here has internal linkage, so the code each file compiles for
// its own instruction set stays in that file and is never shared with
// another.
//
// Per lane, the additions are those of sumsFast for one centre: four partial
// sums per sum, one for each tap number modulo 4, over the whole groups of
// four taps, each started from zero and added to in tap order; then (sum of
// taps 1, 5, 9... + sum of taps 3, 7...) + (sum of taps 2, 6... + sum of
// taps 4, 8...); then the remaining taps one at a time; then that total added
// to zero and to the centre tap's term.
#include "DelayLine.h"
#include "ExpanseKernels.h"

#include <cstring>
#include <immintrin.h>

namespace
{
// `width` frames' values in one vector: doubles in the compiler's vector
// extension (each operator acts lane by lane with the scalar rounding), and
// the single-precision pair sums of the delay line's samples, added and
// widened with the instruction set's own conversion. Each file defines only
// the width its instruction set runs.
template <int width>
struct Lanes;

#if defined(__AVX2__)
template <>
struct Lanes<4>
{
    typedef double Doubles __attribute__ ((vector_size (32)));

    static Doubles widened (const float* p) noexcept { return (Doubles) _mm256_cvtps_pd (_mm_loadu_ps (p)); }
    static Doubles pairSum (const float* a, const float* b) noexcept { return (Doubles) _mm256_cvtps_pd (_mm_add_ps (_mm_loadu_ps (a), _mm_loadu_ps (b))); }
};
#endif

#if defined(__AVX512F__)
template <>
struct Lanes<8>
{
    typedef double Doubles __attribute__ ((vector_size (64)));

    static Doubles widened (const float* p) noexcept { return (Doubles) _mm512_cvtps_pd (_mm256_loadu_ps (p)); }
    static Doubles pairSum (const float* a, const float* b) noexcept { return (Doubles) _mm512_cvtps_pd (_mm256_add_ps (_mm256_loadu_ps (a), _mm256_loadu_ps (b))); }
};
#endif

template <typename Doubles>
Doubles loadDoubles (const double* p) noexcept
{
    Doubles v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

template <int width>
void blockSumsAtWidth (const quelor::DelayLine& line, int firstCentre, int frames, const quelor::expanse::Kernels& kernels, double* highLeft, double* highRight, double* shiftedMid) noexcept
{
    const double* hilbert = kernels.hilbert;
    const double* highPass = kernels.highPass;
    const int g = kernels.halfLength;
    using L = Lanes<width>;
    using Doubles = typename L::Doubles;
    const float* left = line.left();
    const float* right = line.right();
    const double* mid = line.mid();
    const int wholeGroups = g / 4;

    for (int first = 0; first < frames; first += width)
    {
        const int c = firstCentre + first;
        Doubles sumL[4] = {}, sumR[4] = {}, sumM[4] = {};
        for (int group = 0; group < wholeGroups; ++group)
        {
            for (int r = 0; r < 4; ++r)
            {
                const int k = 4 * group + r + 1;
                sumL[r] += L::pairSum (left + c + k, left + c - k) * highPass[k];
                sumR[r] += L::pairSum (right + c + k, right + c - k) * highPass[k];
                sumM[r] += (loadDoubles<Doubles> (mid + c - k) - loadDoubles<Doubles> (mid + c + k)) * hilbert[k];
            }
        }
        Doubles tl = (sumL[0] + sumL[2]) + (sumL[1] + sumL[3]);
        Doubles tr = (sumR[0] + sumR[2]) + (sumR[1] + sumR[3]);
        Doubles tm = (sumM[0] + sumM[2]) + (sumM[1] + sumM[3]);
        for (int k = 4 * wholeGroups + 1; k <= g; ++k)
        {
            tl += L::pairSum (left + c + k, left + c - k) * highPass[k];
            tr += L::pairSum (right + c + k, right + c - k) * highPass[k];
            tm += (loadDoubles<Doubles> (mid + c - k) - loadDoubles<Doubles> (mid + c + k)) * hilbert[k];
        }
        const Doubles zero = {};
        const Doubles outL = L::widened (left + c) * highPass[0] + (zero + tl);
        const Doubles outR = L::widened (right + c) * highPass[0] + (zero + tr);
        const Doubles outM = zero + (zero + tm);

        const int lanes = frames - first < width ? frames - first : width;
        for (int j = 0; j < lanes; ++j)
        {
            highLeft[first + j] = outL[j];
            highRight[first + j] = outR[j];
            shiftedMid[first + j] = outM[j];
        }
    }
}
}
