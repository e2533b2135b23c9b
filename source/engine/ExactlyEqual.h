#pragma once

namespace quelor
{
// An exact comparison of two floating-point values, for the places where
// exactness is the point: the engine's paths agree to the bit, a guess is
// used only when it is exactly right, a test checks a value to the last bit.
// Written once here so that the compiler's warning about comparing floats
// exactly still guards every other comparison.
template <typename Real>
constexpr bool exactlyEqual (Real a, Real b) noexcept
{
#if defined(__GNUC__)
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Wfloat-equal"
#endif
    return a == b;
#if defined(__GNUC__)
    #pragma GCC diagnostic pop
#endif
}
}
