#include "ExpanseKernels.h"

#include "Pi.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
    #include <emmintrin.h>
#endif

namespace quelor::expanse
{
namespace
{
    // Hann window over taps -G..G, zero at the outermost taps.
    double window (int k, int g) noexcept { return 0.5 * std::cos (k * pi / g) + 0.5; }
}

std::vector<double> makeHilbertKernel (double fs, int g)
{
    std::vector<double> kernel (static_cast<size_t> (g + 1), 0.0);
    const double high = std::min (0.47 * fs, 19000.0) * twoPi / fs;
    const double low = twoPi * 1500.0 / fs;
    for (int k = 1; k <= g; ++k)
        kernel[static_cast<size_t> (k)] = (std::cos (k * high) - std::cos (k * low)) * window (k, g) / (k * pi);
    return kernel;
}

std::vector<double> makeHighPassKernel (double fs, int g)
{
    std::vector<double> kernel (static_cast<size_t> (g + 1), 0.0);
    const double a = std::min (0.22 * fs, 6000.0) * twoPi / fs;
    const double b = std::min (0.46 * fs, 15500.0) * twoPi / fs;
    for (int k = 1; k <= g; ++k)
    {
        const auto i = static_cast<size_t> (k);
        kernel[i] = (std::cos (k * b) - std::cos (k * a)) * window (k, g) / (k * pi * k * (b - a));
        // The centre tap makes the symmetric kernel's taps sum to zero:
        // no gain at 0 Hz whatever the windowing did.
        kernel[0] = kernel[0] - 2.0 * kernel[i];
    }
    return kernel;
}

Sums sumsReference (const DelayLine& line, int centre, const Kernels& kernels) noexcept
{
    const double* hilbert = kernels.hilbert;
    const double* highPass = kernels.highPass;
    const int g = kernels.halfLength;
    const DelayRecord c = line.at (centre);
    Sums s;
    s.highLeft = c.left * highPass[0];
    s.highRight = c.right * highPass[0];
    s.shiftedMid = 0.0;
    for (int k = 1; k <= g; ++k)
    {
        const DelayRecord u = line.at (centre + k);
        const DelayRecord d = line.at (centre - k);
        // Pair sums in single precision, as the samples are stored.
        s.highLeft += static_cast<double> (u.left + d.left) * highPass[k];
        s.highRight += static_cast<double> (u.right + d.right) * highPass[k];
        // Older minus newer.
        s.shiftedMid += (d.mid - u.mid) * hilbert[k];
    }
    return s;
}

namespace
{
    // The window around a centre, as pointers to the centre's record in each
    // array: [k] is the record k frames newer, [-k] the one k frames older.
    struct Window
    {
        const float* left;
        const float* right;
        const double* mid;
    };

    // Taps first..last, one at a time, into the given partial sums.
    inline void addTaps (const Window& w, const double* hilbert, const double* highPass, int first, int last, double& hl, double& hr, double& hm) noexcept
    {
        for (int k = first; k <= last; ++k)
        {
            hl += static_cast<double> (w.left[k] + w.left[-k]) * highPass[k];
            hr += static_cast<double> (w.right[k] + w.right[-k]) * highPass[k];
            hm += (w.mid[-k] - w.mid[k]) * hilbert[k];
        }
    }

#if defined(__SSE2__)
    // The records k to k + 3 frames older, nearest first, in the order the
    // newer side's records come.
    inline __m128 olderFloats (const float* centre, int k) noexcept
    {
        const __m128 v = _mm_loadu_ps (centre - k - 3);
        return _mm_shuffle_ps (v, v, _MM_SHUFFLE (0, 1, 2, 3));
    }

    inline __m128d olderDoubles (const double* centre, int k) noexcept
    {
        const __m128d v = _mm_loadu_pd (centre - k - 1);
        return _mm_shuffle_pd (v, v, 1);
    }

    // Two doubles per vector (the baseline x86-64 instruction set), four taps
    // per step, and two accumulators per sum so that consecutive additions
    // need not wait for each other: the order of additions that the block
    // form (CrossFrameSums.h) repeats lane by lane.
    void addTapsSse2 (const Window& w, const double* hilbert, const double* highPass, int last, double& hl, double& hr, double& hm) noexcept
    {
        __m128d accL0 = _mm_setzero_pd(), accR0 = _mm_setzero_pd(), accM0 = _mm_setzero_pd();
        __m128d accL1 = _mm_setzero_pd(), accR1 = _mm_setzero_pd(), accM1 = _mm_setzero_pd();
        int k = 1;
        for (; k + 3 <= last; k += 4)
        {
            // Pair sums in single precision, then widened two at a time.
            const __m128 pairL = _mm_add_ps (_mm_loadu_ps (w.left + k), olderFloats (w.left, k));
            const __m128 pairR = _mm_add_ps (_mm_loadu_ps (w.right + k), olderFloats (w.right, k));
            const __m128d hp01 = _mm_loadu_pd (highPass + k);
            const __m128d hp23 = _mm_loadu_pd (highPass + k + 2);
            accL0 = _mm_add_pd (accL0, _mm_mul_pd (_mm_cvtps_pd (pairL), hp01));
            accL1 = _mm_add_pd (accL1, _mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (pairL, pairL)), hp23));
            accR0 = _mm_add_pd (accR0, _mm_mul_pd (_mm_cvtps_pd (pairR), hp01));
            accR1 = _mm_add_pd (accR1, _mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (pairR, pairR)), hp23));

            const __m128d d01 = _mm_sub_pd (olderDoubles (w.mid, k), _mm_loadu_pd (w.mid + k));
            const __m128d d23 = _mm_sub_pd (olderDoubles (w.mid, k + 2), _mm_loadu_pd (w.mid + k + 2));
            accM0 = _mm_add_pd (accM0, _mm_mul_pd (d01, _mm_loadu_pd (hilbert + k)));
            accM1 = _mm_add_pd (accM1, _mm_mul_pd (d23, _mm_loadu_pd (hilbert + k + 2)));
        }
        double l[2], r[2], m[2];
        _mm_storeu_pd (l, _mm_add_pd (accL0, accL1));
        _mm_storeu_pd (r, _mm_add_pd (accR0, accR1));
        _mm_storeu_pd (m, _mm_add_pd (accM0, accM1));
        double tl = l[0] + l[1], tr = r[0] + r[1], tm = m[0] + m[1];
        addTaps (w, hilbert, highPass, k, last, tl, tr, tm);
        hl += tl;
        hr += tr;
        hm += tm;
    }
#else
    // The additions of the SSE2 form without its vectors, for other
    // processors: four partial sums per sum, one for each tap number modulo
    // four, started from zero and combined in the same order, then the
    // remaining taps one at a time, so that every double comes out the same.
    void addTapsInFours (const Window& w, const double* hilbert, const double* highPass, int last, double& hl, double& hr, double& hm) noexcept
    {
        double l[4] = {}, r[4] = {}, m[4] = {};
        int k = 1;
        for (; k + 3 <= last; k += 4)
        {
            for (int j = 0; j < 4; ++j)
            {
                const int t = k + j;
                l[j] += static_cast<double> (w.left[t] + w.left[-t]) * highPass[t];
                r[j] += static_cast<double> (w.right[t] + w.right[-t]) * highPass[t];
                m[j] += (w.mid[-t] - w.mid[t]) * hilbert[t];
            }
        }
        double tl = (l[0] + l[2]) + (l[1] + l[3]), tr = (r[0] + r[2]) + (r[1] + r[3]), tm = (m[0] + m[2]) + (m[1] + m[3]);
        addTaps (w, hilbert, highPass, k, last, tl, tr, tm);
        hl += tl;
        hr += tr;
        hm += tm;
    }
#endif
}

Sums sumsFast (const DelayLine& line, int centre, const Kernels& kernels) noexcept
{
    const double* hilbert = kernels.hilbert;
    const double* highPass = kernels.highPass;
    const int g = kernels.halfLength;
    const auto c = static_cast<std::size_t> (centre);
    const Window w { line.left() + c, line.right() + c, line.mid() + c };

    Sums s;
    s.highLeft = w.left[0] * highPass[0];
    s.highRight = w.right[0] * highPass[0];
    s.shiftedMid = 0.0;
    double hl = 0.0, hr = 0.0, hm = 0.0;
#if defined(__SSE2__)
    addTapsSse2 (w, hilbert, highPass, g, hl, hr, hm);
#else
    addTapsInFours (w, hilbert, highPass, g, hl, hr, hm);
#endif
    s.highLeft += hl;
    s.highRight += hr;
    s.shiftedMid += hm;
    return s;
}
}
