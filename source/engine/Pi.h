#pragma once

namespace quelor
{
// pi as a double, and 2 pi (doubling is exact, so 2 pi rounds no differently).
inline constexpr double pi = 3.141592653589793;
inline constexpr double twoPi = 2.0 * pi;
}
