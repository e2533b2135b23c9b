#include "CycleDetector.h"

#include "EngineMaths.h"
#include "EnvelopeFollower.h"
#include "Filters.h"

#include <algorithm>
#include <cmath>

namespace quelor
{
void CycleDetector::prepare (double fs, bool upperBand) noexcept
{
    static_cast<CycleDetectorState&> (*this) = CycleDetectorState {};

    sampleRate = fs;
    baseFrequency = upperBand ? 96.0 : 59.0;
    polarity = 1.0;
    period = fs / baseFrequency;

    // Two identical band-pass stages, Q 1.25, unity gain at the centre.
    const auto band = filters::bandPass (baseFrequency, 1.25, fs);
    b0 = band.b0;
    a1 = band.a1;
    a2 = band.a2;

    attack = filters::timeConstant (0.002, fs);
    release = filters::timeConstant (0.027, fs);
}

double CycleDetector::filter (double x) noexcept
{
    // Two band-pass stages in transposed direct form II.
    const double y1 = b0 * x + stage1Z1;
    stage1Z1 = stage1Z2 - a1 * y1;
    stage1Z2 = (-b0) * x - a2 * y1;

    const double y2 = b0 * y1 + stage2Z1;
    stage2Z1 = stage2Z2 - a1 * y2;
    stage2Z2 = (-b0) * y1 - a2 * y2;

    envelope = followEnvelope (envelope, y2, attack, release);

    sinceCrossing = std::min (sampleRate, sinceCrossing + 1.0);

    // A crossing only counts after a clear negative swing, so that noise
    // around zero cannot produce one.
    const double threshold = std::max (0.035 * envelope, 2.5e-5);
    if (y2 < -threshold)
        armed = true;
    return y2;
}

template <typename Maths>
double CycleDetector::followCycleWith (double y2) noexcept
{
    if (armed && previous <= 0.0 && y2 > 0.0)
    {
        // Linear interpolation places the crossing between the two samples.
        const double frac = y2 / (y2 - previous);
        const double interval = sinceCrossing - frac;

        if (interval >= sampleRate / 215.0)
        {
            if (active)
            {
                polarity = -polarity;
                period = std::clamp (interval, sampleRate / 195.0, sampleRate / 37.0);
            }
            else
            {
                // A fresh start has no measured cycle yet: use the band's own.
                period = sampleRate / baseFrequency;
                polarity = 1.0;
            }
            active = true;
        }
        else
        {
            active = false;
        }

        sinceCrossing = frac;
        armed = false;
    }

    previous = y2;

    if (sinceCrossing > 0.045 * sampleRate || envelope < 2e-5)
        active = false;

    if (! active)
        return 0.0;

    const double ph = std::min (Maths::ratio (sinceCrossing, period), 1.0) * 3.141592653589793;
    // Faster cycles weigh less: full weight up to 116 Hz, falling to 0.07.
    const double m = std::clamp (Maths::ratio (186.0 - Maths::ratio (sampleRate, period), 70.0), 0.07, 1.0);
    return Maths::sinUpToPi (ph) * polarity * envelope * m;
}

double CycleDetector::followCycle (double bandPassed) noexcept
{
    return followCycleWith<FastMaths> (bandPassed);
}

CycleStep CycleDetector::process (double x) noexcept
{
    const double sample = followCycleWith<FastMaths> (filter (x));
    return { sample, envelope };
}

CycleStep CycleDetector::processReference (double x) noexcept
{
    const double sample = followCycleWith<LibraryMaths> (filter (x));
    return { sample, envelope };
}
}
