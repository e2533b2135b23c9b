#include "Knob.h"

#include "Noise.h"
#include "Shapes.h"

#include <cmath>

namespace artwork
{
namespace
{
    constexpr float pi = 3.14159265f;
    constexpr std::uint32_t capSeed = 0x6b6e6f62u;
    constexpr int grainCellsAround = 96;

    // Turned-metal grain: concentric streaks, thin across the radius and
    // long around it, wrapping seamlessly at the top.
    float circularGrain (float r, float theta)
    {
        const float around = (theta + pi) / (2.0f * pi) * static_cast<float> (grainCellsAround);
        const float streaks = valueNoise (around, r / 1.3f, capSeed, grainCellsAround);
        const float fine = valueNoise (around * 4.0f, r / 0.8f, capSeed + 5u, grainCellsAround * 4);
        return 1.0f + 0.08f * streaks + 0.05f * fine;
    }

    // The conical sheen of a turned surface lit from the upper left: two
    // opposite bright wedges plus a gentle top-down falloff.
    float conicalSheen (float theta)
    {
        const float wedge = 0.5f + 0.5f * std::cos (2.0f * (theta + 0.55f));
        return 0.62f + 0.62f * wedge * wedge * wedge + 0.12f * std::cos (theta);
    }

    // How far a pixel lies beyond a ring edge, as anti-aliased coverage.
    float beyond (float r, float edgeRadius, float footprint) { return clamp01 (0.5f + (r - edgeRadius) / footprint); }

    float tickCoverage (float r, float theta, float footprint)
    {
        const float step = 2.0f * pi / static_cast<float> (knob::tickCount);
        const float offset = theta - std::round (theta / step) * step;
        const float along = r * std::cos (offset);
        const float across = r * std::sin (offset);
        const float middle = 0.5f * (knob::tickInner + knob::tickOuter);
        const float halfLength = 0.5f * (knob::tickOuter - knob::tickInner);
        return coverage (roundedBox (along, across, middle, 0.0f, halfLength, knob::tickHalfWidth, 1.5f), footprint);
    }

    // Across-the-ring profile of a rounded rim: 0 at both edges, 1 at the crest.
    float crest (float r, float inner, float outer)
    {
        return std::max (0.0f, std::sin (pi * clamp01 ((r - inner) / (outer - inner))));
    }

    Rgb shadeUnlit (float r, float theta, float footprint, float grain)
    {
        const float sheen = conicalSheen (theta);
        const float topLight = 0.78f + 0.26f * std::cos (theta);

        const float dome = 1.0f - 0.14f * std::pow (r / knob::capEdge, 4.0f);
        Rgb c = Rgb { 0.40f, 0.42f, 0.46f } * (sheen * dome * grain);
        c = mix (c, Rgb { 0.045f, 0.048f, 0.056f }, beyond (r, knob::capEdge, footprint));
        const Rgb rim = Rgb { 0.80f, 0.82f, 0.86f } * ((0.30f + 0.70f * crest (r, knob::grooveOuter, knob::rimOuter)) * topLight * (0.8f + 0.25f * sheen) * grain);
        c = mix (c, rim, beyond (r, knob::grooveOuter, footprint));
        c = mix (c, Rgb { 0.028f, 0.030f, 0.035f }, beyond (r, knob::rimOuter, footprint));
        c = mix (c, Rgb { 0.034f, 0.036f, 0.041f } * grain, beyond (r, knob::innerRingInner, footprint));
        const Rgb tickRing = mix (Rgb { 0.030f, 0.032f, 0.037f } * grain, Rgb { 0.93f, 0.94f, 0.96f }, tickCoverage (r, theta, footprint));
        c = mix (c, tickRing, beyond (r, knob::innerRingOuter, footprint));
        c = mix (c, Rgb { 0.036f, 0.038f, 0.044f } * grain, beyond (r, knob::tickRingOuter, footprint));
        const float bezelShape = 0.28f + 0.62f * std::pow (crest (r, knob::bezelInner, knob::bezelOuter), 0.7f);
        // A polished crest near the bezel's inner edge catches the light.
        const float bezelGlint = 0.38f * gaussian (r - (knob::bezelInner + 5.0f), 1.6f) * (0.5f + 0.5f * sheen);
        const Rgb bezel = Rgb { 0.62f, 0.65f, 0.70f } * (bezelShape * topLight * (0.7f + 0.4f * sheen) * grain) + Rgb { 0.90f, 0.92f, 0.95f } * bezelGlint;
        c = mix (c, bezel, beyond (r, knob::bezelInner, footprint));
        return mix (c, Rgb { 0.05f, 0.052f, 0.06f }, beyond (r, knob::bezelOuter, footprint));
    }

    // The amber-lit knob: the same cap a little warmer, and every ring lit
    // with a colour that depends on the radius only, so the editor can
    // reveal it sector by sector.
    Rgb shadeAmber (float r, float theta, float footprint, float grain)
    {
        // The lit rings glow through the metal, so its grain shows less.
        const float litGrain = 1.0f + 0.5f * (grain - 1.0f);
        const Rgb cap = shadeUnlit (std::min (r, knob::capEdge - 2.0f), theta, footprint, grain) + Rgb { 0.05f, 0.02f, -0.015f };
        Rgb c = mix (cap, Rgb { 0.16f, 0.065f, 0.012f }, beyond (r, knob::capEdge, footprint));
        const Rgb rim = Rgb { 1.0f, 0.60f, 0.20f } * ((0.42f + 0.58f * crest (r, knob::grooveOuter, knob::rimOuter)) * litGrain)
                        + Rgb { 1.0f, 0.86f, 0.58f } * (0.30f * gaussian (r - 0.5f * (knob::grooveOuter + knob::rimOuter), 1.4f));
        c = mix (c, rim, beyond (r, knob::grooveOuter, footprint));
        c = mix (c, Rgb { 0.18f, 0.06f, 0.01f }, beyond (r, knob::rimOuter, footprint));
        const Rgb innerRing = Rgb { 0.26f, 0.09f, 0.015f } * ((0.8f + 0.45f * gaussian (r - 285.0f, 6.0f)) * litGrain);
        c = mix (c, innerRing, beyond (r, knob::innerRingInner, footprint));
        const Rgb tickRing = mix (Rgb { 0.21f, 0.078f, 0.015f } * litGrain, Rgb { 1.0f, 0.72f, 0.30f }, tickCoverage (r, theta, footprint));
        c = mix (c, tickRing, beyond (r, knob::innerRingOuter, footprint));
        // Light from the bezel spills into the dark ring inside it.
        const float spill = 0.35f * std::exp (-(knob::bezelInner - r) / 5.0f);
        c = mix (c, Rgb { 0.23f, 0.082f, 0.014f } * litGrain + Rgb { 0.9f, 0.42f, 0.10f } * spill, beyond (r, knob::tickRingOuter, footprint));
        const float bezelShape = 0.42f + 0.58f * std::pow (crest (r, knob::bezelInner, knob::bezelOuter), 0.7f);
        // Hot crests on the lit rim and bezel, the same all the way round.
        const Rgb crestLight = Rgb { 1.0f, 0.86f, 0.58f } * (0.40f * gaussian (r - (knob::bezelInner + 5.0f), 1.6f));
        c = mix (c, Rgb { 0.96f, 0.50f, 0.13f } * (bezelShape * litGrain) + crestLight, beyond (r, knob::bezelInner, footprint));
        return mix (c, Rgb { 0.30f, 0.10f, 0.02f }, beyond (r, knob::bezelOuter, footprint));
    }
}

KnobSample shadeKnob (float dx, float dy, float footprint, KnobLight light)
{
    const float r = std::hypot (dx, dy);
    // Clockwise from the top, as the editor measures the knob's angles.
    const float theta = std::atan2 (dx, -dy);
    const float grain = circularGrain (r, theta);

    KnobSample sample;
    sample.coverage = 1.0f - beyond (r, knob::edge, footprint);
    if (light == KnobLight::unlit)
    {
        sample.colour = shadeUnlit (r, theta, footprint, grain);
        return sample;
    }
    sample.colour = shadeAmber (r, theta, footprint, grain);
    const float fade = 1.0f - clamp01 ((r - knob::edge) / (knob::glowEdge - knob::edge));
    sample.glow = 0.6f * fade * fade;
    return sample;
}

Canvas renderKnob (KnobLight light)
{
    Canvas canvas (knob::canvasSize, knob::canvasSize);
    const Rgb glowColour { 1.0f, 0.50f, 0.12f };
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
        {
            const float dx = static_cast<float> (x) + 0.5f - knob::centreX;
            const float dy = static_cast<float> (y) + 0.5f - knob::centreY;
            if (std::hypot (dx, dy) > knob::glowEdge + 1.0f)
            {
                canvas.at (x, y) = {};
                canvas.alphaAt (x, y) = 0.0f;
                continue;
            }
            const auto s = shadeKnob (dx, dy, 1.0f, light);
            // The disc over its glow, combined as premultiplied colours.
            const float discAlpha = s.coverage * knob::discAlpha;
            const float glowAlpha = (1.0f - s.coverage) * s.glow;
            const float alpha = discAlpha + glowAlpha;
            canvas.alphaAt (x, y) = alpha;
            canvas.at (x, y) = alpha > 0.0f ? (s.colour * discAlpha + glowColour * glowAlpha) * (1.0f / alpha) : Rgb {};
        }
    return canvas;
}
}
