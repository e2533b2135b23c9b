#pragma once

#include "Pi.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// The transcendental functions the engine calls per frame, in two versions
// with the same interface, chosen at compile time by the code that uses them:
//
// - LibraryMaths calls the C library, exactly as the arithmetic is written.
//   It is the reference that tests and benchmarks compare against.
// - FastMaths is inlined polynomial code, cheaper per call than
//   the library's general-purpose sine and tanh. It agrees with the library to
//   within a few units of 1e-16 over the ranges the engine uses (checked by
//   the tests), so nothing that feeds back in the detectors, the tone
//   generator or the gain reference can drift apart audibly.
namespace quelor
{
struct LibraryMaths
{
    static double sin (double x) noexcept { return std::sin (x); }
    static double tanh (double x) noexcept { return std::tanh (x); }

    // sin(x) for x in [0, pi], the detectors' half-sines.
    static double sinUpToPi (double x) noexcept { return std::sin (x); }

    // a/b.
    static double ratio (double a, double b) noexcept { return a / b; }

    // The sub's normalising gain for gain reference q.
    static double normalisingGain (double q) noexcept { return q > 1e-7 ? std::tanh (35.0 * q) / q : 35.0; }

    // The tone's wave: its fundamental plus 0.21 of the second harmonic.
    static double toneWave (double phase) noexcept { return 0.21 * std::sin (2.0 * phase) + std::sin (phase); }
};

namespace maths
{
    // Rounds to the nearest integer (ties to even, in the default rounding mode,
    // which hosts keep) without SSE4.1's roundsd,
    // which the baseline x86-64 target lacks. Valid for |x| < 2^51.
    inline double roundToInteger (double x) noexcept
    {
        constexpr double shifter = 6755399441055744.0; // 1.5 * 2^52
        return (x + shifter) - shifter;
    }

    // sin and cos on |r| <= pi/4 + a little; the classic minimax polynomials,
    // accurate to below one unit in the last place on that range.
    inline double sinKernel (double r) noexcept
    {
        const double z = r * r;
        const double p = 8.33333333332248946124e-03 + z * (-1.98412698298579493134e-04 + z * (2.75573137070700676789e-06 + z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)));
        return r + (z * r) * (-1.66666666666666324348e-01 + z * p);
    }

    inline double cosKernel (double r) noexcept
    {
        const double z = r * r;
        const double p = z * (4.16666666666666019037e-02 + z * (-1.38888888888741095749e-03 + z * (2.48015872894767294178e-05 + z * (-2.75573143513906633035e-07 + z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
        const double halfZ = 0.5 * z;
        const double w = 1.0 - halfZ;
        return w + (((1.0 - w) - halfZ) + z * p);
    }

    // Reduction by quarter turns: x = n*pi/2 + r with pi/2 split in two parts so
    // that n*pio2Hi is exact for the small n the engine produces (|x| < 2^20).
    struct Reduced
    {
        double r;
        int quadrant;
    };

    inline Reduced reduce (double x) noexcept
    {
        constexpr double pio2Hi = 1.57079632673412561417e+00;
        constexpr double pio2Lo = 6.07710050650619224932e-11;
        const double n = roundToInteger (x * 0.63661977236758134308);
        return { (x - n * pio2Hi) - n * pio2Lo, static_cast<int> (n) & 3 };
    }

    inline void sinCos (double x, double& s, double& c) noexcept
    {
        const Reduced red = reduce (x);
        const double sr = sinKernel (red.r);
        const double cr = cosKernel (red.r);
        switch (red.quadrant)
        {
            case 0:
                s = sr;
                c = cr;
                break;
            case 1:
                s = cr;
                c = -sr;
                break;
            case 2:
                s = -sr;
                c = -cr;
                break;
            default:
                s = -cr;
                c = sr;
                break;
        }
    }

    inline double sin (double x) noexcept
    {
        const Reduced red = reduce (x);
        switch (red.quadrant)
        {
            case 0:
                return sinKernel (red.r);
            case 1:
                return cosKernel (red.r);
            case 2:
                return -sinKernel (red.r);
            default:
                return -cosKernel (red.r);
        }
    }

    // exp(x) for |x| < 700: x = (32m + j)*ln2/32 + r, |r| <= ln2/64, with a
    // table of 2^(j/32) and a degree-6 Taylor polynomial for exp(r)
    // (truncation below 4e-18 relative).
    inline double exp (double x) noexcept
    {
        static constexpr double twoToJOver32[32] = {
            0x1.0000000000000p+0,
            0x1.059b0d3158574p+0,
            0x1.0b5586cf9890fp+0,
            0x1.11301d0125b51p+0,
            0x1.172b83c7d517bp+0,
            0x1.1d4873168b9aap+0,
            0x1.2387a6e756238p+0,
            0x1.29e9df51fdee1p+0,
            0x1.306fe0a31b715p+0,
            0x1.371a7373aa9cbp+0,
            0x1.3dea64c123422p+0,
            0x1.44e086061892dp+0,
            0x1.4bfdad5362a27p+0,
            0x1.5342b569d4f82p+0,
            0x1.5ab07dd485429p+0,
            0x1.6247eb03a5585p+0,
            0x1.6a09e667f3bcdp+0,
            0x1.71f75e8ec5f74p+0,
            0x1.7a11473eb0187p+0,
            0x1.82589994cce13p+0,
            0x1.8ace5422aa0dbp+0,
            0x1.93737b0cdc5e5p+0,
            0x1.9c49182a3f090p+0,
            0x1.a5503b23e255dp+0,
            0x1.ae89f995ad3adp+0,
            0x1.b7f76f2fb5e47p+0,
            0x1.c199bdd85529cp+0,
            0x1.cb720dcef9069p+0,
            0x1.d5818dcfba487p+0,
            0x1.dfc97337b9b5fp+0,
            0x1.ea4afa2a490dap+0,
            0x1.f50765b6e4540p+0
        };
        // ln2 split so that k * ln2Hi is exact for |k| < 2^21.
        constexpr double ln2HiOver32 = 6.93147180369123816490e-01 / 32.0;
        constexpr double ln2LoOver32 = 1.90821492927058770002e-10 / 32.0;

        const double kd = roundToInteger (x * (32.0 / 0.6931471805599453));
        const double r = (x - kd * ln2HiOver32) - kd * ln2LoOver32;
        const auto k = static_cast<std::int64_t> (kd);
        const int j = static_cast<int> (k & 31);
        const std::int64_t m = (k - j) / 32;

        const double r2 = r * r;
        const double p = 1.0 + r + r2 * ((0.5 + r * (1.0 / 6.0)) + r2 * ((1.0 / 24.0 + r * (1.0 / 120.0)) + r2 * (1.0 / 720.0)));

        const std::uint64_t scaleBits = static_cast<std::uint64_t> (m + 1023) << 52;
        double scale;
        std::memcpy (&scale, &scaleBits, sizeof scale);
        return twoToJOver32[j] * p * scale;
    }

    // tanh from exp: 1 - 2/(e^(2|x|) + 1), with the sign restored. The absolute
    // error stays within a few units of 1e-16, which is what the engine needs:
    // it either divides tanh(35 Q) by Q and multiplies by a signal no larger
    // than Q, or uses tanh as an amplitude target.
    inline double tanh (double x) noexcept
    {
        const double a = std::abs (x);
        if (a >= 22.0)
            return std::copysign (1.0, x);
        const double t = 1.0 - 2.0 / (exp (2.0 * a) + 1.0);
        return std::copysign (t, x);
    }
}

namespace maths
{
    // sin(x) = cos(x - pi/2) on [0, pi]: one even polynomial, no branches, and
    // evaluated in a tree (Estrin) so the result is ready sooner than with a
    // reduction and a nested polynomial. Taylor terms to u^20; the first one
    // left out is below 2e-17 on the whole range. A template so that the
    // detectors' paired path evaluates it for two lanes with the same operations.
    template <typename Real>
    inline Real halfSine (Real x) noexcept
    {
        const Real u = x - pi / 2.0;
        const Real z = u * u;
        const Real z2 = z * z;
        const Real z4 = z2 * z2;
        const Real z8 = z4 * z4;
        const Real p01 = 1.0 - 0.5 * z;
        const Real p23 = 0.041666666666666664 + -0.001388888888888889 * z;
        const Real p45 = 2.48015873015873e-05 + -2.755731922398589e-07 * z;
        const Real p67 = 2.08767569878681e-09 + -1.1470745597729725e-11 * z;
        const Real p89 = 4.779477332387385e-14 + -1.5619206968586225e-16 * z;
        const Real q0 = p01 + z2 * p23;
        const Real q1 = p45 + z2 * p67;
        const Real q2 = p89 + z2 * 4.110317623312165e-19;
        return (q0 + z4 * q1) + z8 * q2;
    }
}

struct FastMaths
{
    static double sin (double x) noexcept { return maths::sin (x); }
    static double tanh (double x) noexcept { return maths::tanh (x); }

    // sin(x) for x in [0, pi], the detectors' half-sines.
    static double sinUpToPi (double x) noexcept { return maths::halfSine (x); }

    // a times the reciprocal of b. Divisions are slow and issue one at a time;
    // a shared or constant reciprocal turns the others into multiplications,
    // and it can start as soon as b is known.
    static double ratio (double a, double b) noexcept { return a * (1.0 / b); }

    // tanh(35 q)/q with one division: (e - 1)/((e + 1) q), e = exp(70 q).
    static double normalisingGain (double q) noexcept
    {
        if (! (q > 1e-7))
            return 35.0;
        const double y = 70.0 * q;
        if (y >= 44.0)
            return 1.0 / q;
        const double e = maths::exp (y);
        return (e - 1.0) / ((e + 1.0) * q);
    }

    static double toneWave (double phase) noexcept
    {
        double s, c;
        maths::sinCos (phase, s, c);
        return 0.21 * (2.0 * s * c) + s;
    }
};
}
