#include "ExpanseKernels.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
    #include <emmintrin.h>
    #define QUELOR_SSE2 1
#else
    #define QUELOR_SSE2 0
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    #include <immintrin.h>
    #define QUELOR_AVX2 1
#else
    #define QUELOR_AVX2 0
#endif

namespace expanse
{
namespace
{
    const double pi = std::acos (-1.0);

    // Hann window over taps -G..G, zero at the outermost taps.
    double window (int k, int g) noexcept { return 0.5 * std::cos (k * pi / g) + 0.5; }
}

std::vector<double> makeHilbertKernel (double fs, int g)
{
    std::vector<double> kernel (static_cast<size_t> (g + 1), 0.0);
    const double high = std::min (0.47 * fs, 19000.0) * (2.0 * pi) / fs;
    const double low = 9424.77796076938 / fs;
    for (int k = 1; k <= g; ++k)
        kernel[static_cast<size_t> (k)] = (std::cos (k * high) - std::cos (k * low)) * window (k, g) / (k * pi);
    return kernel;
}

std::vector<double> makeHighPassKernel (double fs, int g)
{
    std::vector<double> kernel (static_cast<size_t> (g + 1), 0.0);
    const double a = std::min (0.22 * fs, 6000.0) * (2.0 * pi) / fs;
    const double b = std::min (0.46 * fs, 15500.0) * (2.0 * pi) / fs;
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

Sums sumsReference (const DelayLine& line, int centre, const double* hilbert, const double* highPass, int g) noexcept
{
    const int n = line.size();
    const DelayRecord c = line[centre];
    Sums s;
    s.highLeft = c.left * highPass[0];
    s.highRight = c.right * highPass[0];
    s.shiftedMid = 0.0;
    int up = centre;
    int dn = centre;
    for (int k = 1; k <= g; ++k)
    {
        if (++up == n)
            up = 0;
        if (--dn < 0)
            dn = n - 1;
        const DelayRecord u = line[up];
        const DelayRecord d = line[dn];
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
    // The two halves of the window around a centre, both indexed by the
    // distance k from it: up[k] is the record k frames newer; the record k
    // frames older is downEnd[-k], so the older half runs backwards in memory.
    struct Window
    {
        const float* upLeft;
        const float* upRight;
        const double* upMid;
        const float* downEndLeft;
        const float* downEndRight;
        const double* downEndMid;
    };

    struct Partial
    {
        double left = 0.0;
        double right = 0.0;
        double mid = 0.0;
    };

    // Taps first..last, one at a time.
    inline void addTaps (const Window& w, const double* hilbert, const double* highPass, int first, int last, Partial& p) noexcept
    {
        for (int k = first; k <= last; ++k)
        {
            // Pair sums in single precision, as the samples are stored.
            p.left += static_cast<double> (w.upLeft[k] + w.downEndLeft[-k]) * highPass[k];
            p.right += static_cast<double> (w.upRight[k] + w.downEndRight[-k]) * highPass[k];
            // Older minus newer.
            p.mid += (w.downEndMid[-k] - w.upMid[k]) * hilbert[k];
        }
    }

#if QUELOR_SSE2
    // Two doubles per vector (the baseline x86-64 instruction set), four taps
    // per step and two accumulators per sum, so that consecutive additions
    // need not wait for each other. Adds taps 1..last in whole steps and
    // returns the first tap not yet added.
    int addTapsSse2 (const Window& w, const double* hilbert, const double* highPass, int last, Partial& p) noexcept
    {
        __m128d accL0 = _mm_setzero_pd(), accR0 = _mm_setzero_pd(), accM0 = _mm_setzero_pd();
        __m128d accL1 = _mm_setzero_pd(), accR1 = _mm_setzero_pd(), accM1 = _mm_setzero_pd();
        int k = 1;
        for (; k + 3 <= last; k += 4)
        {
            // The older half is loaded forwards and turned round.
            const __m128 downL = _mm_loadu_ps (w.downEndLeft - k - 3);
            const __m128 downR = _mm_loadu_ps (w.downEndRight - k - 3);
            const __m128 pairL = _mm_add_ps (_mm_loadu_ps (w.upLeft + k), _mm_shuffle_ps (downL, downL, _MM_SHUFFLE (0, 1, 2, 3)));
            const __m128 pairR = _mm_add_ps (_mm_loadu_ps (w.upRight + k), _mm_shuffle_ps (downR, downR, _MM_SHUFFLE (0, 1, 2, 3)));
            const __m128d hp01 = _mm_loadu_pd (highPass + k);
            const __m128d hp23 = _mm_loadu_pd (highPass + k + 2);
            accL0 = _mm_add_pd (accL0, _mm_mul_pd (_mm_cvtps_pd (pairL), hp01));
            accL1 = _mm_add_pd (accL1, _mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (pairL, pairL)), hp23));
            accR0 = _mm_add_pd (accR0, _mm_mul_pd (_mm_cvtps_pd (pairR), hp01));
            accR1 = _mm_add_pd (accR1, _mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (pairR, pairR)), hp23));

            const __m128d down01 = _mm_loadu_pd (w.downEndMid - k - 1);
            const __m128d down23 = _mm_loadu_pd (w.downEndMid - k - 3);
            const __m128d d01 = _mm_sub_pd (_mm_shuffle_pd (down01, down01, 1), _mm_loadu_pd (w.upMid + k));
            const __m128d d23 = _mm_sub_pd (_mm_shuffle_pd (down23, down23, 1), _mm_loadu_pd (w.upMid + k + 2));
            accM0 = _mm_add_pd (accM0, _mm_mul_pd (d01, _mm_loadu_pd (hilbert + k)));
            accM1 = _mm_add_pd (accM1, _mm_mul_pd (d23, _mm_loadu_pd (hilbert + k + 2)));
        }
        double l[2], r[2], m[2];
        _mm_storeu_pd (l, _mm_add_pd (accL0, accL1));
        _mm_storeu_pd (r, _mm_add_pd (accR0, accR1));
        _mm_storeu_pd (m, _mm_add_pd (accM0, accM1));
        p.left += l[0] + l[1];
        p.right += r[0] + r[1];
        p.mid += m[0] + m[1];
        return k;
    }
#endif

#if QUELOR_AVX2
    // The same with four doubles per vector and eight taps per step, for
    // processors that have AVX2 (chosen at run time; the module itself is
    // built for the baseline). No fused multiply-adds: each product is
    // rounded before it is added, as in the other forms.
    struct Avx2Sums
    {
        __m256d left0, left1, right0, right1, mid0, mid1;
    };

    // Taps k..k+7. In a masked step only the lanes set in the masks count:
    // the kernels are read with masked loads, which touch nothing past their
    // end, and the window's samples in the other lanes are cleared.
    template <bool masked>
    __attribute__ ((target ("avx2"))) inline void addStepAvx2 (const Window& w, const double* hilbert, const double* highPass, int k, __m256i mask8, __m256i mask4a, __m256i mask4b, Avx2Sums& a) noexcept
    {
        const __m256i reverse = _mm256_setr_epi32 (7, 6, 5, 4, 3, 2, 1, 0);
        __m256 pairL = _mm256_add_ps (_mm256_loadu_ps (w.upLeft + k), _mm256_permutevar8x32_ps (_mm256_loadu_ps (w.downEndLeft - k - 7), reverse));
        __m256 pairR = _mm256_add_ps (_mm256_loadu_ps (w.upRight + k), _mm256_permutevar8x32_ps (_mm256_loadu_ps (w.downEndRight - k - 7), reverse));
        __m256d diff0 = _mm256_sub_pd (_mm256_permute4x64_pd (_mm256_loadu_pd (w.downEndMid - k - 3), _MM_SHUFFLE (0, 1, 2, 3)), _mm256_loadu_pd (w.upMid + k));
        __m256d diff1 = _mm256_sub_pd (_mm256_permute4x64_pd (_mm256_loadu_pd (w.downEndMid - k - 7), _MM_SHUFFLE (0, 1, 2, 3)), _mm256_loadu_pd (w.upMid + k + 4));
        __m256d hp0, hp1, hil0, hil1;
        if constexpr (masked)
        {
            pairL = _mm256_and_ps (pairL, _mm256_castsi256_ps (mask8));
            pairR = _mm256_and_ps (pairR, _mm256_castsi256_ps (mask8));
            diff0 = _mm256_and_pd (diff0, _mm256_castsi256_pd (mask4a));
            diff1 = _mm256_and_pd (diff1, _mm256_castsi256_pd (mask4b));
            hp0 = _mm256_maskload_pd (highPass + k, mask4a);
            hp1 = _mm256_maskload_pd (highPass + k + 4, mask4b);
            hil0 = _mm256_maskload_pd (hilbert + k, mask4a);
            hil1 = _mm256_maskload_pd (hilbert + k + 4, mask4b);
        }
        else
        {
            hp0 = _mm256_loadu_pd (highPass + k);
            hp1 = _mm256_loadu_pd (highPass + k + 4);
            hil0 = _mm256_loadu_pd (hilbert + k);
            hil1 = _mm256_loadu_pd (hilbert + k + 4);
        }
        a.left0 = _mm256_add_pd (a.left0, _mm256_mul_pd (_mm256_cvtps_pd (_mm256_castps256_ps128 (pairL)), hp0));
        a.left1 = _mm256_add_pd (a.left1, _mm256_mul_pd (_mm256_cvtps_pd (_mm256_extractf128_ps (pairL, 1)), hp1));
        a.right0 = _mm256_add_pd (a.right0, _mm256_mul_pd (_mm256_cvtps_pd (_mm256_castps256_ps128 (pairR)), hp0));
        a.right1 = _mm256_add_pd (a.right1, _mm256_mul_pd (_mm256_cvtps_pd (_mm256_extractf128_ps (pairR, 1)), hp1));
        a.mid0 = _mm256_add_pd (a.mid0, _mm256_mul_pd (diff0, hil0));
        a.mid1 = _mm256_add_pd (a.mid1, _mm256_mul_pd (diff1, hil1));
    }

    __attribute__ ((target ("avx2"))) inline double horizontalSum (__m256d v) noexcept
    {
        double x[4];
        _mm256_storeu_pd (x, v);
        return (x[0] + x[1]) + (x[2] + x[3]);
    }

    // Taps 1..last, whole steps and then one masked step for the rest (the
    // window reaches G records each way, so the samples a step reads past
    // the last tap still lie inside the delay line's arrays).
    __attribute__ ((target ("avx2"))) void addTapsAvx2 (const Window& w, const double* hilbert, const double* highPass, int last, Partial& p) noexcept
    {
        const __m256i none = _mm256_setzero_si256();
        Avx2Sums a { _mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd() };
        int k = 1;
        for (; k + 7 <= last; k += 8)
            addStepAvx2<false> (w, hilbert, highPass, k, none, none, none, a);
        if (k <= last)
        {
            const int count = last - k + 1;
            const __m256i mask8 = _mm256_cmpgt_epi32 (_mm256_set1_epi32 (count), _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7));
            const __m256i mask4a = _mm256_cmpgt_epi64 (_mm256_set1_epi64x (count), _mm256_setr_epi64x (0, 1, 2, 3));
            const __m256i mask4b = _mm256_cmpgt_epi64 (_mm256_set1_epi64x (count), _mm256_setr_epi64x (4, 5, 6, 7));
            addStepAvx2<true> (w, hilbert, highPass, k, mask8, mask4a, mask4b, a);
        }
        p.left += horizontalSum (_mm256_add_pd (a.left0, a.left1));
        p.right += horizontalSum (_mm256_add_pd (a.right0, a.right1));
        p.mid += horizontalSum (_mm256_add_pd (a.mid0, a.mid1));
    }

    // Decided once when the module loads, so the audio thread never waits on
    // a first-use guard.
    const bool hasAvx2 = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0;
    }();
#endif
}

namespace
{
    // Taps 1..last with the chosen vector unit; returns the first tap left
    // for the scalar loop.
    int addVectorTaps (const Window& w, const double* hilbert, const double* highPass, int last, VectorUnit unit, Partial& p) noexcept
    {
#if QUELOR_AVX2
        if (unit == VectorUnit::widest && hasAvx2)
        {
            addTapsAvx2 (w, hilbert, highPass, last, p);
            return last + 1;
        }
#endif
        (void) unit;
#if QUELOR_SSE2
        return addTapsSse2 (w, hilbert, highPass, last, p);
#else
        (void) w, (void) hilbert, (void) highPass, (void) last, (void) p;
        return 1;
#endif
    }
}

Sums sumsFast (const DelayLine& line, int centre, const double* hilbert, const double* highPass, int g, VectorUnit unit) noexcept
{
    // In the doubled arrays the G records after the centre start at
    // centre + 1, and the G before it end at centre + size() - 1.
    const auto up = static_cast<size_t> (centre);
    const auto downEnd = static_cast<size_t> (centre + line.size());
    const Window w { line.left.data() + up, line.right.data() + up, line.mid.data() + up, line.left.data() + downEnd, line.right.data() + downEnd, line.mid.data() + downEnd };

    // The newest record (k = G) was stored a moment ago, one float or double
    // at a time; a vector load spanning it would have to wait for those stores
    // to reach the cache. The vector loops stop short of it.
    Partial p;
    const int k = addVectorTaps (w, hilbert, highPass, g - 1, unit, p);
    addTaps (w, hilbert, highPass, k, g, p);

    Sums s;
    s.highLeft = w.upLeft[0] * highPass[0] + p.left;
    s.highRight = w.upRight[0] * highPass[0] + p.right;
    s.shiftedMid = p.mid;
    return s;
}
}
