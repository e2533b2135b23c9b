// A reset is a discontinuity in the stream: whatever played before it, the
// engine then gives what a freshly prepared engine gives, to the bit, through
// the per-frame path and through blocks (the direct sums and, at high rates,
// the fast convolution), without allocating anything new.
#include "engine/Engine.h"
#include "support/FlushDenormals.h"
#include "support/ProgramSignal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quelor;

namespace
{
struct Case
{
    double sampleRate;
    double amount, expanse;
    int blockFrames; // 0: frame by frame through processSample
};

std::vector<float> run (Engine& engine, const ProgramSignal& signal, const Case& c)
{
    auto left = signal.left;
    auto right = signal.right;
    const int frames = static_cast<int> (left.size());
    if (c.blockFrames == 0)
        for (size_t i = 0; i < left.size(); ++i)
            engine.processSample (left[i], right[i], c.amount, c.expanse);
    else
        for (int start = 0; start < frames; start += c.blockFrames)
            engine.processBlock (left.data() + start, right.data() + start, std::min (c.blockFrames, frames - start), c.amount, c.expanse);
    left.insert (left.end(), right.begin(), right.end());
    return left;
}

std::string describe (const Case& c)
{
    return std::to_string (static_cast<int> (c.sampleRate)) + " Hz, amount " + std::to_string (c.amount) + ", expanse " + std::to_string (c.expanse) + (c.blockFrames == 0 ? ", frame by frame" : ", blocks of " + std::to_string (c.blockFrames));
}
}

TEST (EngineReset, GivesWhatAFreshlyPreparedEngineGivesWhateverPlayedBefore)
{
    const FlushDenormals flush;
    const Case cases[] = {
        { 48000.0, 1.0, 1.0, 0 },
        { 48000.0, 1.0, 1.0, 512 },
        { 44100.0, 0.4, 0.0, 64 },
        { 96000.0, 0.73, 1.0, 1000 },
        { 192000.0, 1.0, 1.0, 1024 }, // the fast convolution's pieces
        { 8000.0, 1.0, 1.0, 7 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (describe (c));
        // A loud programme leaves the delay line full, the detectors locked
        // on, the sub's gain reference high and tone bursts ringing.
        const ProgramSignal before (c.sampleRate, static_cast<int> (0.51 * c.sampleRate), 3);
        const ProgramSignal after (c.sampleRate, static_cast<int> (0.4 * c.sampleRate), 9);

        Engine played, carriedOn;
        for (auto* engine : { &played, &carriedOn })
        {
            engine->prepare (c.sampleRate, 0.2, 0.0);
            run (*engine, before, { c.sampleRate, 1.0, 1.0, c.blockFrames });
        }
        played.reset();
        played.startControlsAt (c.amount, c.expanse);

        Engine fresh;
        fresh.prepare (c.sampleRate, c.amount, c.expanse);

        const auto expected = run (fresh, after, c);
        EXPECT_EQ (run (played, after, c), expected);
        // Without the reset the old place would sound on: the case has something to clear.
        EXPECT_NE (run (carriedOn, after, c), expected);
    }
}

TEST (EngineReset, BeforeTheFirstPrepareDoesNothing)
{
    Engine engine;
    engine.reset();
    EXPECT_EQ (engine.latencySamples(), 0);
    engine.prepare (48000.0, 0.5, 0.0);
    float left = 0.25f, right = -0.25f;
    engine.processSample (left, right, 0.5, 0.0);
    EXPECT_EQ (engine.latencySamples(), 48);
    EXPECT_EQ (left, 0.0f); // still the delay line's silence
}

TEST (EngineReset, StartControlsAtMovesTheSmoothedControlsWithoutAGlide)
{
    // From the values prepare saw to new ones at once, as a freshly prepared
    // engine with the new values would start.
    const FlushDenormals flush;
    const ProgramSignal signal (48000.0, 9600, 5);
    Engine moved;
    moved.prepare (48000.0, 0.4, 0.0);
    moved.startControlsAt (1.0, 1.0);
    Engine fresh;
    fresh.prepare (48000.0, 1.0, 1.0);
    const Case c { 48000.0, 1.0, 1.0, 256 };
    EXPECT_EQ (run (moved, signal, c), run (fresh, signal, c));
    EXPECT_EQ (moved.state().smoothedAmount, 1.0);
    EXPECT_EQ (moved.state().smoothedExpanse, 1.0);
}
