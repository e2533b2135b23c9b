#include "Noise.h"

#include <cmath>

namespace artwork
{
std::uint32_t hashPoint (std::int32_t x, std::int32_t y, std::uint32_t seed)
{
    // Two rounds of a multiply-xorshift mixer (the "lowbias32" constants).
    auto h = static_cast<std::uint32_t> (x) * 0x9E3779B1u ^ static_cast<std::uint32_t> (y) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    for (int round = 0; round < 2; ++round)
    {
        h ^= h >> 16;
        h *= 0x7FEB352Du;
        h ^= h >> 15;
        h *= 0x846CA68Bu;
        h ^= h >> 16;
    }
    return h;
}

float hashUnit (std::int32_t x, std::int32_t y, std::uint32_t seed)
{
    return static_cast<float> (hashPoint (x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

float valueNoise (float x, float y, std::uint32_t seed, std::int32_t periodX)
{
    const float fx = std::floor (x), fy = std::floor (y);
    auto x0 = static_cast<std::int32_t> (fx);
    const auto y0 = static_cast<std::int32_t> (fy);
    const float tx = x - fx, ty = y - fy;
    const float sx = tx * tx * (3.0f - 2.0f * tx);
    const float sy = ty * ty * (3.0f - 2.0f * ty);

    auto x1 = x0 + 1;
    if (periodX > 0)
    {
        x0 = ((x0 % periodX) + periodX) % periodX;
        x1 = (x0 + 1) % periodX;
    }

    const float a = hashUnit (x0, y0, seed), b = hashUnit (x1, y0, seed);
    const float c = hashUnit (x0, y0 + 1, seed), d = hashUnit (x1, y0 + 1, seed);
    const float top = a + (b - a) * sx;
    const float bottom = c + (d - c) * sx;
    return (top + (bottom - top) * sy) * 2.0f - 1.0f;
}

float brushedGrain (float x, float y, std::uint32_t seed)
{
    // Long streaks (cells 220 px wide, 1.3 px high), shorter scratches, and a
    // faint per-pixel tooth.
    const float streaks = valueNoise (x / 220.0f, y / 1.3f, seed);
    const float scratches = valueNoise (x / 38.0f, y / 0.9f, seed + 17u);
    const float tooth = hashUnit (static_cast<std::int32_t> (x), static_cast<std::int32_t> (y), seed + 101u) - 0.5f;
    return 1.0f + 0.10f * streaks + 0.05f * scratches + 0.04f * tooth;
}
}
