#include "PanelLights.h"

#include "Light.h"
#include "Noise.h"
#include "PanelLayout.h"
#include "Shapes.h"

#include <cmath>

namespace artwork
{
namespace
{
    constexpr float pi = 3.14159265f;
    constexpr float traceLength = 420.0f;

    // Height of the trace above the lamp's axis, `s` pixels out from the
    // lamp: a busy audio signal under a swelling and fading envelope.
    float traceOffset (float s)
    {
        const float t = s / traceLength;
        const float envelope = smoothstep (0.0f, 0.18f, t) * (1.0f - smoothstep (0.62f, 1.0f, t));
        const float signal = 20.0f * std::sin (s / 7.4f + 0.5f) + 6.0f * std::sin (s / 3.9f + 1.3f);
        return envelope * signal * (0.65f + 0.35f * std::sin (s / 41.0f));
    }
}

Rgb waveformLight (float x, float y)
{
    const float s = x < layout::knobX ? (layout::lampLeftX - layout::lampRadius - 4.0f) - x
                                      : x - (layout::lampRightX + layout::lampRadius + 4.0f);
    if (s < 0.0f || s > traceLength || std::abs (y - layout::lampY) > 120.0f)
        return {};
    const float offset = traceOffset (s);
    const float slope = traceOffset (s + 0.5f) - traceOffset (s - 0.5f);
    const float d = std::abs (y - layout::lampY + offset) / std::sqrt (1.0f + slope * slope);

    // A calm haze along the axis carries the trace.
    const float t = s / traceLength;
    const float haze = 0.16f * gaussian (y - layout::lampY, 22.0f) * std::sin (pi * t);
    const float envelope = 1.0f - smoothstep (0.75f, 1.0f, t);
    return (light::cyanCore * (0.85f * gaussian (d, 1.3f)) + light::cyan * (0.40f * gaussian (d, 4.5f) + haze)) * envelope;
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

Rgb knobHaloLight (float x, float y)
{
    const float dx = x - layout::knobX, dy = y - layout::knobY;
    const float r = std::hypot (dx, dy);
    const float haloRadius = layout::knobControlRadius + 9.0f;
    if (std::abs (r - haloRadius) > 90.0f)
        return {};
    const float theta = std::atan2 (dx, -dy); // clockwise from the top
    const float reach = 1.0f - smoothstep (1.75f, 2.25f, std::abs (theta));
    const float warm = 1.0f - smoothstep (-0.25f, 0.25f, theta);

    // Accents where the halo touches the rim, at ten and two o'clock.
    const float accentWarm = gaussian (std::hypot (x - (layout::knobX + haloRadius * std::sin (-1.05f)), y - (layout::knobY - haloRadius * std::cos (-1.05f))), 7.0f);
    const float accentCool = gaussian (std::hypot (x - (layout::knobX + haloRadius * std::sin (1.05f)), y - (layout::knobY - haloRadius * std::cos (1.05f))), 7.0f);

    const float d = r - haloRadius;
    const Rgb warmLight = light::warmLine (d, 0.75f * reach * warm) + light::amberCore * (0.8f * accentWarm);
    const Rgb coolLight = light::coolLine (d, 0.75f * reach * (1.0f - warm)) + light::cyanCore * (0.8f * accentCool);
    // Nothing of it may reach the stretched rows below the knob.
    const float cutoff = 1.0f - smoothstep (layout::aboveLabelWarp - 60.0f, layout::aboveLabelWarp, y);
    return (warmLight + coolLight) * cutoff;
}
}
