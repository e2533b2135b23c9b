/*
 * Drives an engine one frame at a time and checks its output together with its inner state: the
 * ring of delay records and the two smoothed controls. prepare fixes the half length G from the
 * sample rate, sizes the ring to 2G+1 records and sets the controls, so it comes before the first
 * frame. processSample then overwrites the left and right values it is given, which is why the
 * tests keep copies of their input or reload it for each frame. Comparisons are mostly exact,
 * since delayed input and a second prepare must match to the bit.
 */
#include "engine/Engine.h"
#include "engine/ExactlyEqual.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace quelor;

namespace
{
struct RateCase
{
    double sampleRate;
    int halfLength;
};

// A deterministic, non-periodic stereo test signal with distinct channels.
float testSample (int n, int channel)
{
    // Channel 1 doubles the slow sine's frequency and shifts the fast one by a radian, so swapped
    // channels would show. The peaks add up to at most 0.9, inside full scale.
    const double x = std::sin (0.0137 * n * (channel + 1)) * 0.6 + std::sin (0.71 * n + channel) * 0.3;
    return static_cast<float> (x);
}
}

TEST (EngineFrame, HalfLengthAndRecordCountFollowTheSampleRate)
{
    // One millisecond, halves rounded away from zero, never below 8.
    const RateCase cases[] = {
        { 8000.0, 8 },
        { 8499.0, 8 },
        { 8500.0, 9 },
        { 22050.0, 22 },
        { 32000.0, 32 },
        { 44100.0, 44 },
        { 44500.0, 45 },
        { 44499.0, 44 },
        { 48000.0, 48 },
        { 96000.0, 96 },
        { 192000.0, 192 },
        { 1000.0, 8 },
    };

    for (const auto& c : cases)
    {
        Engine engine;
        engine.prepare (c.sampleRate, 0.4, 1.0);
        // The latency is G itself: 8499 Hz gives 8.499, so 8, while 8500 Hz gives 8.5, so 9. At
        // 1000 Hz the single frame is raised to 8.
        EXPECT_EQ (engine.latencySamples(), c.halfLength) << c.sampleRate;
        ASSERT_EQ (static_cast<int> (engine.state().delayLine.size()), 2 * c.halfLength + 1) << c.sampleRate;
        EXPECT_EQ (engine.state().delayLine.writeIndex(), 0);
        // The controls start on the values given to prepare, with no glide from zero.
        EXPECT_EQ (engine.state().smoothedAmount, 0.4);
        EXPECT_EQ (engine.state().smoothedExpanse, 1.0);
        for (int i = 0; i < 2 * c.halfLength + 1; ++i)
        {
            const DelayRecord r = engine.state().delayLine[i];
            EXPECT_TRUE (exactlyEqual (r.left, 0.0f) && exactlyEqual (r.right, 0.0f) && exactlyEqual (r.mid, 0.0) && exactlyEqual (r.sideHigh, 0.0)) << i;
        }
    }
}

TEST (EngineFrame, AmountZeroOutputsTheInputDelayedByHalfLength)
{
    for (const double rate : { 8000.0, 44100.0, 48000.0, 96000.0 })
    {
        // Expanse at full must change nothing here, because the amount scales its effect too.
        for (const double expanse : { 0.0, 1.0 })
        {
            Engine engine;
            engine.prepare (rate, 0.0, expanse);
            const int g = engine.latencySamples();
            std::vector<float> inL, inR;
            for (int n = 0; n < 3000; ++n)
            {
                float l = testSample (n, 0);
                float r = testSample (n, 1);
                inL.push_back (l);
                inR.push_back (r);
                engine.processSample (l, r, 0.0, expanse);
                // The first G frames read the zeroed records. At 48 kHz G is 48, so frame 48
                // returns input frame 0.
                const float wantL = n >= g ? inL[static_cast<size_t> (n - g)] : 0.0f;
                const float wantR = n >= g ? inR[static_cast<size_t> (n - g)] : 0.0f;
                ASSERT_EQ (l, wantL) << rate << " frame " << n;
                ASSERT_EQ (r, wantR) << rate << " frame " << n;

                // The ring of 2G+1 records: the next write comes after this
                // frame's record, which holds this frame's input.
                const auto& line = engine.state().delayLine;
                ASSERT_EQ (line.writeIndex(), (n + 1) % line.size());
                // Adding size - 1 instead of subtracting 1 keeps the index from going negative
                // when the write index is 0: in a ring of 97 that gives 96.
                const DelayRecord newest = line[(line.writeIndex() + line.size() - 1) % line.size()];
                ASSERT_TRUE (exactlyEqual (newest.left, inL.back()) && exactlyEqual (newest.right, inR.back())) << rate << " frame " << n;
                // The slot about to be overwritten is the oldest, 2G frames behind the newest: at
                // 48 kHz, after frame 96 it holds frame 0.
                const DelayRecord oldest = line[line.writeIndex()];
                const float oldestL = n >= 2 * g ? inL[static_cast<size_t> (n - 2 * g)] : 0.0f;
                ASSERT_EQ (oldest.left, oldestL) << rate << " frame " << n;
            }
        }
    }
}

// Expanse stays off because its kernels also read records newer than the centre one, which would
// sound before G frames have passed.
TEST (EngineFrame, FirstHalfLengthFramesAreSilentAtAnyAmountWithoutExpanse)
{
    Engine engine;
    engine.prepare (48000.0, 1.0, 0.0);
    for (int n = 0; n < engine.latencySamples(); ++n)
    {
        float l = 0.9f;
        float r = -0.5f;
        engine.processSample (l, r, 1.0, 0.0);
        ASSERT_EQ (l, 0.0f) << n;
        ASSERT_EQ (r, 0.0f) << n;
    }
    float l = 0.9f;
    float r = -0.5f;
    engine.processSample (l, r, 1.0, 0.0);
    EXPECT_NE (l, 0.0f);
}

TEST (EngineFrame, SecondPrepareDiscardsAllState)
{
    Engine fresh;
    fresh.prepare (48000.0, 0.7, 1.0);

    Engine reused;
    // A different rate makes the ring 193 records long, so the second prepare has to shrink it to
    // 97 as well as clear it.
    reused.prepare (96000.0, 0.2, 0.0);
    for (int n = 0; n < 5000; ++n)
    {
        float l = testSample (n, 0);
        float r = testSample (n, 1);
        reused.processSample (l, r, 1.0, 1.0);
    }
    reused.prepare (48000.0, 0.7, 1.0);

    EXPECT_EQ (reused.latencySamples(), fresh.latencySamples());
    EXPECT_EQ (reused.state().delayLine.writeIndex(), 0);
    EXPECT_EQ (reused.state().smoothedAmount, 0.7);
    EXPECT_EQ (reused.state().smoothedExpanse, 1.0);

    // From here on both must produce bit-identical output: the first G frames
    // read zero records, and nothing of the earlier signal survives.
    for (int n = 0; n < 4000; ++n)
    {
        float l1 = testSample (n + 17, 0), r1 = testSample (n + 17, 1);
        float l2 = l1, r2 = r1;
        fresh.processSample (l1, r1, 0.7, 1.0);
        reused.processSample (l2, r2, 0.7, 1.0);
        ASSERT_EQ (l1, l2) << n;
        ASSERT_EQ (r1, r2) << n;
    }
}

TEST (EngineFrame, AmountFollowsAStepWithEightMillisecondsAndSnapsExpanseNever)
{
    const double rate = 48000.0;
    Engine engine;
    engine.prepare (rate, 0.0, 0.0);

    const int tau = static_cast<int> (0.008 * rate); // 384 samples
    int reachedTimeConstant = -1;
    int snapped = -1;
    double previousGap = 1.0;
    // Counting from 1 makes n the number of frames processed so far.
    for (int n = 1; n <= static_cast<int> (rate); ++n)
    {
        float l = 0.0f, r = 0.0f;
        engine.processSample (l, r, 1.0, 1.0);
        const double a = engine.state().smoothedAmount;
        if (reachedTimeConstant < 0 && a >= 1.0 - std::exp (-1.0))
            reachedTimeConstant = n;
        if (snapped < 0 && exactlyEqual (a, 1.0))
        {
            snapped = n;
            // Just before the snap the gap was at least 1e-7, and the step
            // that snapped closed a gap that had become smaller than 1e-7.
            EXPECT_GE (previousGap, 1e-7);
            // One more frame shrinks the gap by exp(-1/384), about 0.9974, so the previous gap
            // lies between 1e-7 and roughly 1.0026e-7. The extra digit in the bound leaves room
            // for rounding.
            EXPECT_LT (previousGap * std::exp (-1.0 / tau), 1.0000001e-7);
        }
        if (snapped > 0)
        {
            ASSERT_EQ (engine.state().smoothedAmount, 1.0) << "the amount must stay on target after the snap";
        }
        // Updated after the checks, so that they see the gap of the frame before.
        previousGap = 1.0 - a;
        // Both controls share one smoother.
        if (snapped < 0)
        {
            ASSERT_EQ (engine.state().smoothedAmount, engine.state().smoothedExpanse) << n;
        }
    }
    EXPECT_NEAR (reachedTimeConstant, tau, 1);
    // ln(1e7) time constants, about 6190 samples.
    EXPECT_NEAR (snapped, std::log (1e7) * tau, 2.0);

    // The expanse converges but is never set to its target.
    EXPECT_LT (engine.state().smoothedExpanse, 1.0);
    // One second is 125 time constants, and a remainder of e^-125 is too small for a double next
    // to 1. The value stays below 1 only because the rounded updates stop short of it.
    EXPECT_GT (engine.state().smoothedExpanse, 1.0 - 1e-12);

    // Downward too: the amount lands on exactly 0.
    for (int n = 0; n < 10000; ++n)
    {
        float l = 0.0f, r = 0.0f;
        engine.processSample (l, r, 0.0, 0.0);
    }
    EXPECT_EQ (engine.state().smoothedAmount, 0.0);
    // 10000 frames are about 26 time constants, leaving near 5e-12: far below the amount's 1e-7
    // snap, yet still above zero for the expanse.
    EXPECT_GT (engine.state().smoothedExpanse, 0.0);
}
