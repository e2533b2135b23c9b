/*
 * Advances both detectors by one sample, loading their matching fields into the two lanes of a
 * vector and storing the results back. Filtering, envelope, counter and arming run together; then
 * a crossing in either lane sends both detectors through their scalar followCycle(), while other
 * samples finish in vector form. State is written back as it is computed, so the scalar half can
 * take over midway and the next call can start from either path. Without SSE2, each detector
 * simply runs its own process().
 */
#include "DetectorPair.h"

#include "DetectorConstants.h"
#include "EngineMaths.h"

#if defined(__SSE2__)
    #include <emmintrin.h>

namespace quelor
{
namespace
{
    // Two doubles: lane 0 belongs to the upper-band detector, lane 1 to the lower.
    // The operators let the shared half-sine polynomial run on both lanes.
    struct Lanes
    {
        __m128d v;
    };

    inline Lanes operator+ (Lanes a, Lanes b) noexcept { return { _mm_add_pd (a.v, b.v) }; }
    inline Lanes operator- (Lanes a, Lanes b) noexcept { return { _mm_sub_pd (a.v, b.v) }; }
    inline Lanes operator* (Lanes a, Lanes b) noexcept { return { _mm_mul_pd (a.v, b.v) }; }
    inline Lanes operator+ (double a, Lanes b) noexcept { return Lanes { _mm_set1_pd (a) } + b; }
    inline Lanes operator- (double a, Lanes b) noexcept { return Lanes { _mm_set1_pd (a) } - b; }
    inline Lanes operator- (Lanes a, double b) noexcept { return a - Lanes { _mm_set1_pd (b) }; }
    inline Lanes operator* (double a, Lanes b) noexcept { return Lanes { _mm_set1_pd (a) } * b; }
    inline Lanes operator* (Lanes a, double b) noexcept { return a * Lanes { _mm_set1_pd (b) }; }

    // The upper-band value goes to lane 0 and the lower-band value to lane 1, the layout that
    // store() and the mask helpers also keep.
    inline __m128d load (const double& high, const double& low) noexcept { return _mm_loadh_pd (_mm_load_sd (&high), &low); }

    inline void store (__m128d v, double& high, double& low) noexcept
    {
        _mm_storel_pd (&high, v);
        _mm_storeh_pd (&low, v);
    }

    // The intrinsic takes its upper lane first, hence low before high. A true flag becomes a lane
    // of all ones, ready for bitwise selection.
    inline __m128d laneMask (bool high, bool low) noexcept
    {
        return _mm_castsi128_pd (_mm_set_epi64x (low ? -1 : 0, high ? -1 : 0));
    }

    inline void storeMask (__m128d mask, bool& high, bool& low) noexcept
    {
        const int bits = _mm_movemask_pd (mask);
        high = (bits & 1) != 0;
        low = (bits & 2) != 0;
    }
}

// Each vector operation below is the scalar one of CycleDetector, in the same
// order; the minimum and maximum instructions take their operands in the order
// that returns what std::min and std::max return, also for NaN.
DetectorPairStep processDetectorPair (CycleDetector& high, CycleDetector& low, double x) noexcept
{
    // Minus zero has only the sign bit set, so xor with it negates a lane and andnot with it gives
    // the magnitude.
    const __m128d signBit = _mm_set1_pd (-0.0);
    const __m128d zero = _mm_setzero_pd();
    const __m128d one = _mm_set1_pd (1.0);
    const __m128d in = _mm_set1_pd (x);

    // Two band-pass stages in transposed direct form II.
    const __m128d b0 = load (high.b0, low.b0);
    const __m128d a1 = load (high.a1, low.a1);
    const __m128d a2 = load (high.a2, low.a2);
    const __m128d minusB0 = _mm_xor_pd (b0, signBit);
    const __m128d y1 = _mm_add_pd (_mm_mul_pd (b0, in), load (high.stage1Z1, low.stage1Z1));
    // Stored before stage1Z2 is overwritten, because this line still needs that field's value from
    // the previous sample.
    store (_mm_sub_pd (load (high.stage1Z2, low.stage1Z2), _mm_mul_pd (a1, y1)), high.stage1Z1, low.stage1Z1);
    store (_mm_sub_pd (_mm_mul_pd (minusB0, in), _mm_mul_pd (a2, y1)), high.stage1Z2, low.stage1Z2);
    const __m128d y2 = _mm_add_pd (_mm_mul_pd (b0, y1), load (high.stage2Z1, low.stage2Z1));
    store (_mm_sub_pd (load (high.stage2Z2, low.stage2Z2), _mm_mul_pd (a1, y2)), high.stage2Z1, low.stage2Z1);
    store (_mm_sub_pd (_mm_mul_pd (minusB0, y1), _mm_mul_pd (a2, y2)), high.stage2Z2, low.stage2Z2);

    // Envelope: attack while the magnitude is above it, release otherwise.
    const __m128d oldEnvelope = load (high.envelope, low.envelope);
    const __m128d magnitude = _mm_andnot_pd (signBit, y2);
    const __m128d rising = _mm_cmpgt_pd (magnitude, oldEnvelope);
    // A branch-free choice per lane: where rising is all ones the attack coefficient passes,
    // elsewhere the release does, so one band can attack while the other releases.
    const __m128d coef = _mm_or_pd (_mm_and_pd (rising, load (high.attack, low.attack)), _mm_andnot_pd (rising, load (high.release, low.release)));
    const __m128d envelope = _mm_add_pd (_mm_mul_pd (_mm_sub_pd (magnitude, oldEnvelope), coef), oldEnvelope);
    store (envelope, high.envelope, low.envelope);

    const __m128d rate = load (high.sampleRate, low.sampleRate);
    // The minimum instruction returns its second operand when either is NaN, so rate goes second,
    // matching std::min with sampleRate first.
    const __m128d since = _mm_min_pd (_mm_add_pd (load (high.sinceCrossing, low.sinceCrossing), one), rate);
    store (since, high.sinceCrossing, low.sinceCrossing);

    const __m128d threshold = _mm_max_pd (_mm_set1_pd (detector::armingFloor), _mm_mul_pd (_mm_set1_pd (detector::armingFraction), envelope));
    // The or keeps a lane armed from an earlier sample, since the swing below the threshold
    // usually comes well before the crossing it permits.
    const __m128d armed = _mm_or_pd (laneMask (high.armed, low.armed), _mm_cmplt_pd (y2, _mm_xor_pd (threshold, signBit)));
    storeMask (armed, high.armed, low.armed);

    const __m128d previous = load (high.previous, low.previous);
    const __m128d crossing = _mm_and_pd (armed, _mm_and_pd (_mm_cmple_pd (previous, zero), _mm_cmpgt_pd (y2, zero)));
    // One crossing lane is enough to send both down the scalar path. By now the filter, envelope,
    // counter and armed fields are stored, but previous still holds the last sample, which
    // followCycle() needs to detect and interpolate the crossing; it then updates previous itself.
    if (_mm_movemask_pd (crossing) != 0)
    {
        double bandPassed[2];
        _mm_storeu_pd (bandPassed, y2);
        const double sum = high.followCycle (bandPassed[0]) + low.followCycle (bandPassed[1]);
        return { sum, low.envelope + high.envelope };
    }
    // Only the path without a crossing gets here, so previous is written once per sample on either
    // path.
    store (y2, high.previous, low.previous);

    const __m128d timedOut = _mm_or_pd (_mm_cmpgt_pd (since, _mm_mul_pd (_mm_set1_pd (detector::timeOutSeconds), rate)), _mm_cmplt_pd (envelope, _mm_set1_pd (detector::silentEnvelope)));
    // A time-out can only clear the flag here; setting it takes an accepted crossing, which the
    // scalar path handles.
    const __m128d active = _mm_andnot_pd (timedOut, laneMask (high.active, low.active));
    storeMask (active, high.active, low.active);
    const double level = low.envelope + high.envelope;
    // All state is already stored, so leaving here skips only the division and the sine.
    if (_mm_movemask_pd (active) == 0)
        return { 0.0, level };

    // The half-sines, weighted by the tracked cycle's frequency.
    const __m128d inversePeriod = _mm_div_pd (one, load (high.period, low.period));
    // With 200 samples since the crossing and a period of 400, the phase is pi / 2, the top of the
    // half-sine.
    const __m128d phase = _mm_mul_pd (_mm_min_pd (one, _mm_mul_pd (since, inversePeriod)), _mm_set1_pd (pi));
    const __m128d slope = _mm_mul_pd (_mm_sub_pd (_mm_set1_pd (detector::weightZeroHertz), _mm_mul_pd (rate, inversePeriod)), _mm_set1_pd (1.0 / detector::weightSpanHertz));
    const __m128d weight = _mm_max_pd (_mm_set1_pd (detector::leastWeight), _mm_min_pd (one, slope));
    const __m128d sine = maths::halfSine (Lanes { phase }).v;
    const __m128d out = _mm_mul_pd (_mm_mul_pd (_mm_mul_pd (sine, load (high.polarity, low.polarity)), envelope), weight);

    double lanes[2];
    // Both lanes were computed regardless of activity; the mask turns an inactive detector's lane
    // into zero before the sum.
    _mm_storeu_pd (lanes, _mm_and_pd (out, active));
    return { lanes[0] + lanes[1], level };
}
}

#else

namespace quelor
{
DetectorPairStep processDetectorPair (CycleDetector& high, CycleDetector& low, double x) noexcept
{
    const auto h = high.process (x);
    const auto l = low.process (x);
    return { h.sample + l.sample, l.envelope + h.envelope };
}
}

#endif
