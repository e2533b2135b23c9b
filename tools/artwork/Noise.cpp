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
    // Every pixel row is one line of the brushing: its brightness drifts
    // slowly along the row, independently of its neighbours, which gives the
    // crisp long streaks of brushed metal. Over that lie a few soft bands,
    // rare longer scratches, and a faint per-pixel tooth.
    const float row = std::floor (y);
    const auto rowIndex = static_cast<std::int32_t> (row);
    const float shift = 97.0f * hashUnit (rowIndex, 0, seed + 3u);
    const float line = valueNoise (x / 180.0f + shift, row, seed);
    const float bands = valueNoise (x / 420.0f, y / 3.5f, seed + 17u);
    const float scratch = std::max (0.0f, valueNoise (x / 60.0f + shift, row, seed + 29u) - 0.55f);
    const float tooth = hashUnit (static_cast<std::int32_t> (x), rowIndex, seed + 101u) - 0.5f;
    return 1.0f + 0.075f * line + 0.05f * bands + 0.22f * scratch + 0.035f * tooth;
}
}
