#include "PanelLights.h"

#include "Light.h"
#include "Noise.h"
#include "PanelLayout.h"
#include "Shapes.h"

#include <algorithm>
#include <cmath>

namespace artwork
{
namespace
{
    constexpr float pi = 3.14159265f;

    // The drums and the bass line, in pixels out from the lamp. Not a
    // metronome: a soft ghost kick comes just before the third, and the bass
    // plays its own rhythm between and across the kicks.
    struct Hit
    {
        float at, level;
    };
    constexpr Hit kicks[] = { { 4.0f, 1.0f }, { 80.0f, 0.86f }, { 139.0f, 0.48f }, { 157.0f, 0.94f }, { 235.0f, 0.76f } };
    constexpr Hit bassNotes[] = { { 9.0f, 0.42f }, { 47.0f, 0.30f }, { 86.0f, 0.46f }, { 117.0f, 0.27f }, { 164.0f, 0.40f }, { 201.0f, 0.34f }, { 241.0f, 0.31f } };

    // The kick's pitch falls from one cycle in 0.7 px to one in 1.7 px: so
    // far zoomed out that each column holds about a cycle, as a recorder's
    // overview shows a whole track.
    float kickPhase (float age)
    {
        constexpr float start = 1.0f / 0.7f, end = 1.0f / 1.7f, fall = 6.0f;
        return 2.0f * pi * (end * age + (start - end) * fall * (1.0f - std::exp (-age / fall)));
    }

    // The mixed signal `s` pixels out from the lamp, and its short-term level.
    struct Sample
    {
        float value, level;
    };

    Sample signalAt (float s)
    {
        float value = 0.0f, kickLevel = 0.0f, duck = 1.0f;
        for (const auto& kick : kicks)
        {
            const float age = s - kick.at;
            if (age < 0.0f)
                continue;
            // A click that dies at once over a body that rings on.
            const float envelope = kick.level * clamp01 (age / 1.5f) * (0.4f * std::exp (-age / 3.5f) + 0.6f * std::exp (-age / 22.0f));
            value += envelope * std::sin (kickPhase (age));
            kickLevel = std::max (kickLevel, envelope);
            // The bass ducks under each kick and swells back.
            duck *= 1.0f - 0.75f * kick.level * std::exp (-age / 16.0f);
        }
        float bassLevel = 0.0f;
        for (const auto& note : bassNotes)
        {
            const float age = s - note.at;
            if (age < 0.0f)
                continue;
            const float envelope = note.level * smoothstep (0.0f, 4.0f, age) * std::exp (-age / 55.0f) * duck;
            value += envelope * std::sin (2.0f * pi * age / (2.2f + 0.6f * note.level) + note.at);
            bassLevel = std::max (bassLevel, envelope);
        }
        // Hi-hats every 19 px: short bursts of noise.
        const float hatAge = std::fmod (s + 7.0f, 19.0f);
        const auto tick = static_cast<std::int32_t> (std::floor (s * 8.0f));
        value += 0.08f * std::exp (-hatAge / 2.5f) * (2.0f * hashUnit (tick, 5, 0x68617473u) - 1.0f);
        // A gentle limiter, as on a mastered track.
        value = std::tanh (1.1f * value) / std::tanh (1.1f);
        return { value, 0.72f * std::hypot (kickLevel, bassLevel) };
    }

    // Light of the waveform's edge at `d` pixels outside its drawn shape.
    float edgeGlow (float d) { return 0.42f * gaussian (d, 1.1f) + 0.22f * gaussian (d, 4.0f) + 0.08f * gaussian (d, 13.0f); }
}

Waveform::Waveform (float axis, float left, float right, int length, float fullScale)
    : axisY (axis), innerLeft (left), innerRight (right), height (fullScale)
{
    constexpr int samplesPerColumn = 12;
    for (int s = 0; s < length; ++s)
    {
        Column column { 1.0f, -1.0f, 0.0f, 0.0f };
        for (int k = 0; k < samplesPerColumn; ++k)
        {
            const auto sample = signalAt (static_cast<float> (s) + (static_cast<float> (k) + 0.5f) / samplesPerColumn);
            column.low = std::min (column.low, sample.value);
            column.high = std::max (column.high, sample.value);
            column.level = std::max (column.level, sample.level);
        }
        const float centre = static_cast<float> (s) + 0.5f;
        column.fade = smoothstep (0.0f, 10.0f, centre) * (1.0f - smoothstep (static_cast<float> (length) - 70.0f, static_cast<float> (length), centre));
        columns.push_back (column);
    }
}

const Waveform::Column* Waveform::columnAt (int s) const
{
    return s >= 0 && s < static_cast<int> (columns.size()) ? &columns[static_cast<size_t> (s)] : nullptr;
}

int Waveform::outwardColumn (float x) const
{
    const float s = x < 0.5f * (innerLeft + innerRight) ? innerLeft - x : x - innerRight;
    return static_cast<int> (std::floor (s));
}

Rgb Waveform::lightAt (float x, float y) const
{
    constexpr int reach = 12;
    const int s = outwardColumn (x);
    const float up = axisY - y; // positive above the axis
    if (s < -reach || s >= static_cast<int> (columns.size()) + reach || std::abs (up) > height + 70.0f)
        return {};

    // The column's own sample span: filled, with the signal's body brighter.
    Rgb light {};
    float inside = 0.0f;
    if (const auto* own = columnAt (s))
    {
        const float beyond = std::max (up - own->high * height, own->low * height - up);
        inside = coverage (beyond) * own->fade;
        const float body = coverage (std::abs (up) - own->level * height);
        light = (light::cyan * 0.34f + light::cyanCore * (0.42f * body)) * inside;
        // The zero line and a calm haze along the axis carry the trace.
        light = light + (light::cyanCore * (0.30f * gaussian (up, 0.8f)) + light::cyan * (0.05f * gaussian (up, 26.0f))) * own->fade;
    }

    // The glow around the shape, from the nearest sample spans.
    float glow = 0.0f;
    for (int offset = -reach; offset <= reach; ++offset)
        if (const auto* column = columnAt (s + offset))
        {
            const float vertical = std::max (0.0f, std::max (up - column->high * height, column->low * height - up));
            glow = std::max (glow, column->fade * edgeGlow (std::hypot (static_cast<float> (offset), vertical)));
        }
    return light + light::cyan * (glow * (1.0f - inside));
}

Rgb rayLight (float x, float y)
{
    const float originX = layout::knobX, originY = layout::lampY + 5.0f;
    const float dx = x - originX, dy = y - originY;
    const float reach = std::hypot (dx, dy);
    if (dy <= 0.0f || reach > 420.0f)
        return {};
    const float angle = std::atan2 (dx, dy); // 0 straight down

    // Twenty-three rays of varied width and strength, fixed by seed.
    float rays = 0.0f;
    constexpr int rayCount = 23;
    for (int k = 0; k < rayCount; ++k)
    {
        const float centre = -1.05f + 2.1f * static_cast<float> (k) / static_cast<float> (rayCount - 1) + 0.03f * (hashUnit (k, 1, 0x72617973u) - 0.5f);
        const float width = 0.008f + 0.018f * hashUnit (k, 2, 0x72617973u);
        const float strength = 0.35f + 0.65f * hashUnit (k, 3, 0x72617973u);
        rays += strength * gaussian (angle - centre, width);
    }
    const float fan = 0.30f * gaussian (angle, 0.55f);
    const float fadeIn = smoothstep (layout::lampRadius + 2.0f, layout::lampRadius + 30.0f, reach);
    const float fadeOut = std::exp (-reach / 150.0f) * (1.0f - smoothstep (250.0f, 420.0f, reach));
    const float below = smoothstep (layout::lampY + layout::lampRadius, layout::lampY + layout::lampRadius + 16.0f, y);
    const float amount = fadeIn * fadeOut * below * 1.6f;
    return (light::amberCore * (0.35f * rays) + light::amber * (0.6f * rays + fan)) * amount;
}

Rgb flareLight (float x, float y, float atX, float atY, Rgb hot, Rgb tint)
{
    const float dx = x - atX, dy = y - atY;
    const float r = std::hypot (dx, dy);
    if (r > 160.0f)
        return {};
    const float spot = 0.95f * gaussian (r, 4.5f);
    const float bloom = 0.45f * gaussian (r, 13.0f) + 0.14f * gaussian (r, 38.0f);
    // Streaks across and, weaker, up and down, as a lens draws a bright point.
    const float streaks = 0.38f * gaussian (dy, 1.1f) * std::exp (-std::abs (dx) / 42.0f) + 0.16f * gaussian (dx, 1.1f) * std::exp (-std::abs (dy) / 22.0f);
    return hot * (spot + 0.6f * streaks) + tint * (bloom + 0.4f * streaks);
}
}
