#include "Engine.h"

#include "DetectorPair.h"
#include "EngineMaths.h"
#include "ExactlyEqual.h"
#include "ExpanseKernels.h"
#include "Filters.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace quelor
{
namespace
{
    // One millisecond of samples, halves rounded away from zero, never below 8
    // so the expanse kernels keep a useful length at very low rates.
    int halfLengthFor (double sampleRate)
    {
        const auto rounded = static_cast<int> (std::lround (0.001 * sampleRate));
        return rounded < 8 ? 8 : rounded;
    }

    using filters::onePole;
}

void Engine::prepare (double sampleRate, double amount, double expanse)
{
    const double fs = sampleRate;
    static_cast<EngineState&> (*this) = EngineState {};
    rate = fs;

    tone.prepare (fs);
    lowDetector.prepare (fs, false);
    highDetector.prepare (fs, true);
    subPeakHoldLength = 0.026 * fs;
    subPeakRelease = filters::decay (0.008, fs);

    halfLength = halfLengthFor (fs);
    hilbertKernel = expanse::makeHilbertKernel (fs, halfLength);
    highPassKernel = expanse::makeHighPassKernel (fs, halfLength);
    blockSums = expanse::blockSumsFor (expanse::canRun (options.sumsWidth) ? options.sumsWidth : expanse::widestWidth());
    if (options.fastConvolution && expanse::convolutionPays (halfLength))
    {
        longConvolution.prepare (kernels(), convolutionFrames);
        shortConvolution.prepare (kernels(), convolutionFrames / 2);
    }
    else
    {
        longConvolution.release();
        shortConvolution.release();
    }
    delayLine.allocate (halfLength, longestPiece());

    subReferenceRelease = filters::decay (4.0, fs);
    sideLow100Coef = filters::corner (100.0, fs);
    subLowCoef = filters::corner (76.0, fs);
    subDcCoef = filters::corner (15.0, fs);
    sideLow1500Coef = filters::corner (1500.0, fs);

    smoothingCoef = filters::timeConstant (0.008, fs);

    for (auto* v : { &piece.amount, &piece.expanse, &piece.highLeft, &piece.highRight, &piece.shiftedMid })
        v->assign (static_cast<std::size_t> (longestPiece()), 0.0);
    startControlsAt (amount, expanse);
}

void Engine::reset() noexcept
{
    if (halfLength == 0)
        return;

    // Preparing the detectors and the tone again resets their state and
    // recomputes the coefficients they already have; it allocates nothing.
    tone.prepare (rate);
    lowDetector.prepare (rate, false);
    highDetector.prepare (rate, true);
    subPeak = 0.0;
    subPeakHold = 0.0;
    subReference = 0.0;
    sideLow1500 = 0.0;
    sideLow100 = 0.0;
    subLow2 = 0.0;
    subLow1 = 0.0;
    subDc = 0.0;
    delayLine.clear();
}

void Engine::startControlsAt (double amount, double expanse) noexcept
{
    smoothedAmount = amount;
    smoothedExpanse = expanse;
}

// The transforms cost the same for any piece up to their length, so where
// they are prepared pieces are longer: fewer transforms per second.
int Engine::longestPiece() const noexcept
{
    return longConvolution.ready() ? convolutionFrames : blockFrames;
}

void Engine::smoothControls (double amount, double expanse) noexcept
{
    smoothedAmount = onePole (amount, smoothedAmount, smoothingCoef);
    smoothedExpanse = onePole (expanse, smoothedExpanse, smoothingCoef);
    // The amount lands exactly on its target so that amount 0 really is 0;
    // the expanse is never snapped.
    if (std::abs (smoothedAmount - amount) < 1e-7)
        smoothedAmount = amount;
}

template <bool fast>
void Engine::process (float& left, float& right, double amount, double expanse) noexcept
{
    smoothControls (amount, expanse);
    const double inL = left;
    const double inR = right;
    delayLine.reserve (1);
    writeFrame<fast> (inL, inR);
    readFrame<fast> (left, right);
}

// Everything before the delay line: the side filters, the sub and the
// low-side narrowing, and the record for this frame.
template <bool fast>
void Engine::writeFrame (double inL, double inR) noexcept
{
    using Maths = std::conditional_t<fast, FastMaths, LibraryMaths>;
    const double a = smoothedAmount;

    // Most frames the gain reference only decays, by the release chosen on
    // the frame before. The fast path starts the gain from that guess before
    // the detectors run, so that its exponential and division overlap with
    // them instead of waiting for them; the frame is bound by that chain. A
    // wrong guess is computed again, so the gain is always that of the actual
    // reference.
    //
    // The detectors' combined envelope chooses the reference's release: 4 s
    // while bass sounds, so that the sub keeps the shape of the bass line;
    // 8 ms when the bass has gone.
    const auto detectorLevel = [this]
    { return lowDetector.state().envelope + highDetector.state().envelope; };
    const auto releaseFor = [this] (double level)
    { return level < 0.00012 ? subPeakRelease : subReferenceRelease; };
    double guessedReference = -1.0;
    double guessedGain = 0.0;
    if constexpr (fast)
    {
        guessedReference = subReference * releaseFor (detectorLevel());
        guessedGain = Maths::normalisingGain (guessedReference);
    }

    const double mid = (inL + inR) * 0.5;
    const double side = (inL - inR) * 0.5;

    sideLow100 = onePole (side, sideLow100, sideLow100Coef);
    sideLow1500 = onePole (side, sideLow1500, sideLow1500Coef);

    // --- Low-frequency signal -------------------------------------------
    DetectorPairStep detectors;
    if constexpr (fast)
    {
        detectors = processDetectorPair (highDetector, lowDetector, mid);
    }
    else
    {
        const CycleStep high = highDetector.processReference (mid);
        const CycleStep low = lowDetector.processReference (mid);
        detectors = { high.sample + low.sample, low.envelope + high.envelope };
    }
    const double d = detectors.sum;

    // Peak follower with a 26 ms hold, so that the gain does not pump within
    // one cycle of the sub.
    const double magnitude = std::abs (d);
    if (magnitude >= 0.995 * subPeak)
    {
        subPeakHold = subPeakHoldLength;
        subPeak = std::max (magnitude, 0.99999 * subPeak);
    }
    else if (subPeakHold > 0.0)
    {
        subPeakHold = subPeakHold - 1.0;
    }
    else
    {
        subPeak = std::max (subPeak * subPeakRelease, magnitude);
    }

    const double level = detectors.level;
    const ToneStep burst = fast ? tone.process (mid, level) : tone.processReference (mid, level);
    const double t = burst.sample;

    // Gain reference, released as chosen above. An attack measured against a
    // quiet baseline restarts it from the current peak.
    if (burst.firedOnBaseline)
        subReference = subPeak;
    subReference = std::max (subReference * releaseFor (level), subPeak);

    // Soft-limited normalisation: |v| <= 1 because |d| <= subPeak <= subReference.
    const double gain = exactlyEqual (subReference, guessedReference) ? guessedGain : Maths::normalisingGain (subReference);
    const double v = gain * d;

    // Band limit to about 15..76 Hz.
    subDc = onePole (v, subDc, subDcCoef);
    const double h = v - subDc;
    subLow1 = onePole (h, subLow1, subLowCoef);
    subLow2 = onePole (subLow1, subLow2, subLowCoef);

    // The side below 100 Hz loses 0.7 A^2 of itself; the sub goes to both sides.
    const double f = a * (-0.7) * a * sideLow100;
    const double b = (1.5 * subLow2 - 0.97 * t) * a;

    delayLine.append ({ static_cast<float> ((inL + b) + f), static_cast<float> ((inR + b) - f), mid, side - sideLow1500 });
}

namespace
{
    // The output frame: the centre record plus the expanse stage's terms,
    // when it works (the sums are only read then).
    inline void outputFrame (const DelayRecord& out, double a, double e, bool working, double shiftedMid, double highLeft, double highRight, float& left, float& right) noexcept
    {
        const double ae = a * e;
        double w = 0.0;
        double highL = 0.0;
        double highR = 0.0;
        if (working)
        {
            w = ((a * 0.49) * out.sideHigh + shiftedMid * 0.51) * ae;
            highL = highLeft;
            highR = highRight;
        }
        const double lift = ae * 0.122;
        left = static_cast<float> ((out.left + w) + highL * lift);
        right = static_cast<float> ((out.right - w) + highR * lift);
    }

    // The expanse stage works while the product of the smoothed controls is
    // above one in ten million.
    inline bool expanseWorks (double a, double e) noexcept
    {
        return a * e > 1e-7;
    }
}

template <bool fast>
void Engine::readFrame (float& left, float& right) noexcept
{
    const double a = smoothedAmount;
    const double e = smoothedExpanse;
    // The record written G frames ago.
    const int centre = delayLine.newest() - halfLength;
    const bool working = expanseWorks (a, e);
    expanse::Sums s;
    if (working)
        s = fast ? expanse::sumsFast (delayLine, centre, kernels()) : expanse::sumsReference (delayLine, centre, kernels());
    outputFrame (delayLine.at (centre), a, e, working, s.shiftedMid, s.highLeft, s.highRight, left, right);
}

void Engine::processBlock (float* left, float* right, int frames, double amount, double expanse) noexcept
{
    for (int done = 0; done < frames;)
    {
        const int n = nextPieceLength (frames - done);
        processPiece (left + done, right != nullptr ? right + done : nullptr, n, amount, expanse);
        done += n;
    }
}

// Pieces as long as they may be, except that a remainder too short for the
// long transforms to pay is cut at the short transforms' length, so that
// most of it still goes through them.
int Engine::nextPieceLength (int remaining) const noexcept
{
    const int longest = std::min (remaining, longestPiece());
    if (! longConvolution.ready() || longConvolution.takes (longest))
        return longest;
    return std::min (remaining, shortConvolution.pieceFrames());
}

expanse::ConvolutionSums* Engine::convolutionFor (int frames) noexcept
{
    for (auto* transforms : { &shortConvolution, &longConvolution })
        if (transforms->takes (frames))
            return transforms;
    return nullptr;
}

void Engine::processPiece (float* left, float* right, int frames, double amount, double expanse) noexcept
{
    // Every frame's record first, as processSample writes it...
    delayLine.reserve (frames);
    bool anyWorking = false;
    for (int i = 0; i < frames; ++i)
    {
        smoothControls (amount, expanse);
        const auto f = static_cast<std::size_t> (i);
        piece.amount[f] = smoothedAmount;
        piece.expanse[f] = smoothedExpanse;
        anyWorking = anyWorking || expanseWorks (smoothedAmount, smoothedExpanse);
        const double inL = left[i];
        const double inR = right != nullptr ? right[i] : left[i];
        writeFrame<true> (inL, inR);
    }

    // ...then every frame's output from the centre G frames before its record.
    const int firstCentre = delayLine.newest() - (frames - 1) - halfLength;
    if (auto* transforms = anyWorking ? convolutionFor (frames) : nullptr)
        transforms->compute (delayLine, firstCentre, frames, piece.highLeft.data(), piece.highRight.data(), piece.shiftedMid.data());
    else if (anyWorking)
        blockSums (delayLine, firstCentre, frames, kernels(), piece.highLeft.data(), piece.highRight.data(), piece.shiftedMid.data());
    for (int i = 0; i < frames; ++i)
    {
        const auto f = static_cast<std::size_t> (i);
        const double a = piece.amount[f], e = piece.expanse[f];
        float r = 0.0f;
        outputFrame (delayLine.at (firstCentre + i), a, e, expanseWorks (a, e), piece.shiftedMid[f], piece.highLeft[f], piece.highRight[f], left[i], r);
        if (right != nullptr)
            right[i] = r;
    }
}

void Engine::processSample (float& left, float& right, double amount, double expanse) noexcept
{
    process<true> (left, right, amount, expanse);
}

void Engine::processSampleReference (float& left, float& right, double amount, double expanse) noexcept
{
    process<false> (left, right, amount, expanse);
}
}
