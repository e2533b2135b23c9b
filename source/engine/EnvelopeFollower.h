#pragma once

#include <cmath>

namespace quelor
{
// The attack/release one-pole both band followers use. A magnitude equal to
// the envelope takes the release branch.
inline double followEnvelope (double envelope, double input, double attack, double release) noexcept
{
    const double magnitude = std::abs (input);
    return (magnitude - envelope) * (magnitude > envelope ? attack : release) + envelope;
}
}
