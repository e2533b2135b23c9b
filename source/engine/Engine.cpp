#include "Engine.h"

#include <cmath>

namespace
{
    // One millisecond of samples, halves rounded away from zero, never below 8
    // so the expanse kernels keep a useful length at very low rates.
    int halfLengthFor (double sampleRate)
    {
        const auto rounded = static_cast<int> (std::lround (0.001 * sampleRate));
        return rounded < 8 ? 8 : rounded;
    }
}

void Engine::prepare (double sampleRate, double amount, double expanse)
{
    *this = Engine {};

    smoothedAmount = amount;
    smoothedExpanse = expanse;

    halfLength = halfLengthFor (sampleRate);
    delayLine.assign (static_cast<size_t> (2 * halfLength + 1), DelayRecord {});

    smoothingCoef = -std::expm1 (-1.0 / (0.008 * sampleRate));
}

void Engine::processSample (float& left, float& right, double amount, double expanse) noexcept
{
    const double c = smoothingCoef;
    smoothedAmount = (amount - smoothedAmount) * c + smoothedAmount;
    smoothedExpanse = (expanse - smoothedExpanse) * c + smoothedExpanse;
    // The amount lands exactly on its target so that amount 0 really is 0;
    // the expanse is never snapped.
    if (std::abs (smoothedAmount - amount) < 1e-7)
        smoothedAmount = amount;

    const double inL = left;
    const double inR = right;

    const int length = static_cast<int> (delayLine.size());
    DelayRecord& written = delayLine[static_cast<size_t> (writeIndex)];
    written.left = static_cast<float> (inL);
    written.right = static_cast<float> (inR);

    const int centre = (writeIndex - halfLength + length) % length;
    const DelayRecord& out = delayLine[static_cast<size_t> (centre)];
    left = out.left;
    right = out.right;

    if (++writeIndex == length)
        writeIndex = 0;
}
