#include "ExpanseKernels.h"

#include <algorithm>
#include <cmath>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    #include <immintrin.h>
    #define QUELOR_X86_DISPATCH 1
#else
    #define QUELOR_X86_DISPATCH 0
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
    // Pointers to the centre of the contiguous window: [-g] is the oldest
    // record and [g] the newest.
    struct Window
    {
        const float* left;
        const float* right;
        const double* mid;
    };

    // The taps from k onwards, one at a time, into the given partial sums.
    inline void addTaps (const Window& w, const double* hilbert, const double* highPass, int k, int g, double& hl, double& hr, double& hm) noexcept
    {
        for (; k <= g; ++k)
        {
            hl += static_cast<double> (w.left[k] + w.left[-k]) * highPass[k];
            hr += static_cast<double> (w.right[k] + w.right[-k]) * highPass[k];
            hm += (w.mid[-k] - w.mid[k]) * hilbert[k];
        }
    }

#if QUELOR_X86_DISPATCH
    // Baseline x86-64: two doubles per vector.
    void sumsSse2 (const Window& w, const double* hilbert, const double* highPass, int g, double& hl, double& hr, double& hm) noexcept
    {
        __m128d accL = _mm_setzero_pd(), accR = _mm_setzero_pd(), accM = _mm_setzero_pd();
        int k = 1;
        for (; k + 3 <= g; k += 4)
        {
            // Four taps: k..k+3 going up, -k..-k-3 going down (reversed).
            const __m128 upL = _mm_loadu_ps (w.left + k);
            const __m128 dnL = _mm_shuffle_ps (_mm_loadu_ps (w.left - k - 3), _mm_loadu_ps (w.left - k - 3), _MM_SHUFFLE (0, 1, 2, 3));
            const __m128 upR = _mm_loadu_ps (w.right + k);
            const __m128 dnR = _mm_shuffle_ps (_mm_loadu_ps (w.right - k - 3), _mm_loadu_ps (w.right - k - 3), _MM_SHUFFLE (0, 1, 2, 3));
            const __m128 pairL = _mm_add_ps (upL, dnL);
            const __m128 pairR = _mm_add_ps (upR, dnR);
            const __m128d hp01 = _mm_loadu_pd (highPass + k);
            const __m128d hp23 = _mm_loadu_pd (highPass + k + 2);
            accL = _mm_add_pd (accL, _mm_mul_pd (_mm_cvtps_pd (pairL), hp01));
            accL = _mm_add_pd (accL, _mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (pairL, pairL)), hp23));
            accR = _mm_add_pd (accR, _mm_mul_pd (_mm_cvtps_pd (pairR), hp01));
            accR = _mm_add_pd (accR, _mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (pairR, pairR)), hp23));

            const __m128d dn01 = _mm_loadu_pd (w.mid - k - 1); // [-k-1, -k]
            const __m128d dn23 = _mm_loadu_pd (w.mid - k - 3); // [-k-3, -k-2]
            const __m128d d01 = _mm_sub_pd (_mm_shuffle_pd (dn01, dn01, 1), _mm_loadu_pd (w.mid + k));
            const __m128d d23 = _mm_sub_pd (_mm_shuffle_pd (dn23, dn23, 1), _mm_loadu_pd (w.mid + k + 2));
            accM = _mm_add_pd (accM, _mm_mul_pd (d01, _mm_loadu_pd (hilbert + k)));
            accM = _mm_add_pd (accM, _mm_mul_pd (d23, _mm_loadu_pd (hilbert + k + 2)));
        }
        double l[2], r[2], m[2];
        _mm_storeu_pd (l, accL);
        _mm_storeu_pd (r, accR);
        _mm_storeu_pd (m, accM);
        double tl = l[0] + l[1], tr = r[0] + r[1], tm = m[0] + m[1];
        addTaps (w, hilbert, highPass, k, g, tl, tr, tm);
        hl += tl;
        hr += tr;
        hm += tm;
    }

    // Four doubles per vector where the processor has AVX2.
    __attribute__ ((target ("avx2"))) void sumsAvx2 (const Window& w, const double* hilbert, const double* highPass, int g, double& hl, double& hr, double& hm) noexcept
    {
        __m256d accL = _mm256_setzero_pd(), accR = _mm256_setzero_pd(), accM = _mm256_setzero_pd();
        int k = 1;
        for (; k + 3 <= g; k += 4)
        {
            const __m128 upL = _mm_loadu_ps (w.left + k);
            const __m128 dnL = _mm_permute_ps (_mm_loadu_ps (w.left - k - 3), _MM_SHUFFLE (0, 1, 2, 3));
            const __m128 upR = _mm_loadu_ps (w.right + k);
            const __m128 dnR = _mm_permute_ps (_mm_loadu_ps (w.right - k - 3), _MM_SHUFFLE (0, 1, 2, 3));
            const __m256d hp = _mm256_loadu_pd (highPass + k);
            accL = _mm256_add_pd (accL, _mm256_mul_pd (_mm256_cvtps_pd (_mm_add_ps (upL, dnL)), hp));
            accR = _mm256_add_pd (accR, _mm256_mul_pd (_mm256_cvtps_pd (_mm_add_ps (upR, dnR)), hp));

            const __m256d dn = _mm256_permute4x64_pd (_mm256_loadu_pd (w.mid - k - 3), _MM_SHUFFLE (0, 1, 2, 3));
            const __m256d diff = _mm256_sub_pd (dn, _mm256_loadu_pd (w.mid + k));
            accM = _mm256_add_pd (accM, _mm256_mul_pd (diff, _mm256_loadu_pd (hilbert + k)));
        }
        alignas (32) double l[4], r[4], m[4];
        _mm256_store_pd (l, accL);
        _mm256_store_pd (r, accR);
        _mm256_store_pd (m, accM);
        double tl = (l[0] + l[1]) + (l[2] + l[3]);
        double tr = (r[0] + r[1]) + (r[2] + r[3]);
        double tm = (m[0] + m[1]) + (m[2] + m[3]);
        addTaps (w, hilbert, highPass, k, g, tl, tr, tm);
        hl += tl;
        hr += tr;
        hm += tm;
    }

    using SumsFunction = void (*) (const Window&, const double*, const double*, int, double&, double&, double&) noexcept;

    SumsFunction chooseSums() noexcept
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") ? sumsAvx2 : sumsSse2;
    }

    // Chosen once, when the library is loaded.
    const SumsFunction sumsForThisProcessor = chooseSums();
#else
    void portableSums (const Window& w, const double* hilbert, const double* highPass, int g, double& hl, double& hr, double& hm) noexcept
    {
        double tl = 0.0, tr = 0.0, tm = 0.0;
        addTaps (w, hilbert, highPass, 1, g, tl, tr, tm);
        hl += tl;
        hr += tr;
        hm += tm;
    }
#endif
}

Sums sumsFast (const DelayLine& line, int centre, const double* hilbert, const double* highPass, int g) noexcept
{
    // The mirrored copy makes centre-g..centre+g contiguous: move the
    // centre into the second copy when the window would start before 0.
    const int c = centre < g ? centre + line.size() : centre;
    const auto i = static_cast<size_t> (c);
    const Window w { line.left.data() + i, line.right.data() + i, line.mid.data() + i };

    Sums s;
    s.highLeft = w.left[0] * highPass[0];
    s.highRight = w.right[0] * highPass[0];
    s.shiftedMid = 0.0;
#if QUELOR_X86_DISPATCH
    sumsForThisProcessor (w, hilbert, highPass, g, s.highLeft, s.highRight, s.shiftedMid);
#else
    portableSums (w, hilbert, highPass, g, s.highLeft, s.highRight, s.shiftedMid);
#endif
    return s;
}
}
