#include "FrontPanel.h"

#include "Knob.h"
#include "Light.h"
#include "PanelLayout.h"
#include "PanelLights.h"
#include "PanelSurface.h"
#include "RaisedMetal.h"
#include "Shapes.h"

#include <cmath>

namespace artwork
{
namespace
{
    using namespace layout;

    constexpr std::uint32_t panelSeed = 0x51554c52u;

    // Warm-white lettering (red a touch above blue) brightens with Strength
    // together with the amber light.
    constexpr Rgb warmSilver { 0.86f, 0.85f, 0.82f };

    // The luminous ring runs around the whole panel: above the product name,
    // outside the lamp, and below the maker's logo, so it never crosses the
    // label rows that the editor stretches.
    constexpr RingShape panelRing { 724.0f, 551.0f, 610.0f, 489.0f, 3.0f };

    float lampDistance (float x, float y)
    {
        return capsule (x, y, lampLeftX, lampY, lampRightX, lampY, lampRadius);
    }

    Rgb lightsAt (float x, float y)
    {
        const float outsideLamp = clamp01 (lampDistance (x, y) / 3.0f);
        return luminousRing (panelRing, x, y) + knobHaloLight (x, y) + (waveformLight (x, y) + rayLight (x, y)) * outsideLamp;
    }

    // The lamp: a dark glass pill in a chrome rim that glows cyan.
    Rgb withLamp (Rgb surface, float x, float y)
    {
        const float d = lampDistance (x, y);
        if (d > 30.0f)
            return surface;
        constexpr float rimWidth = 6.0f;
        // The pill sits in a recess that shades the panel around it.
        Rgb c = surface * (1.0f - 0.5f * std::exp (-std::max (d, 0.0f) / 5.0f));
        c = c + light::cyan * (0.30f * std::exp (-std::max (d, 0.0f) / 6.0f));

        const float inward = -d - rimWidth; // depth into the glass
        Rgb glass = Rgb { 0.012f, 0.022f, 0.036f } + light::cyan * (0.24f * std::exp (-std::max (inward, 0.0f) / 7.0f));
        // A soft reflection of the studio light across the top of the glass.
        glass = glass + Rgb { 0.05f, 0.06f, 0.07f } * gaussian (y - (lampY - 28.0f), 4.0f);
        c = mix (c, glass, coverage (d + rimWidth));

        const float across = clamp01 (-d / rimWidth);
        const float crest = std::pow (std::max (0.0f, std::sin (3.14159265f * across)), 1.5f);
        const float facingUp = clamp01 ((lampY - y) / lampRadius);
        const Rgb rim = Rgb { 0.66f, 0.84f, 0.94f } * (0.25f + 0.75f * crest * (0.75f + 0.3f * facingUp));
        return mix (c, rim, band (d, -rimWidth, 0.0f));
    }

    // The pictured knob under the knob control, with the shadow it casts.
    Rgb withKnob (Rgb surface, float x, float y)
    {
        const float dx = x - knobX, dy = y - knobY;
        const float r = std::hypot (dx, dy);
        if (r > knobControlRadius + 60.0f)
            return surface;
        const float cutoff = 1.0f - smoothstep (aboveLabelWarp - 40.0f, aboveLabelWarp, y);
        Rgb c = surface * (1.0f - 0.6f * cutoff * std::exp (-std::max (r - knobControlRadius + 6.0f, 0.0f) / 12.0f));
        const auto s = shadeKnob (dx / knobScale, dy / knobScale, 1.0f / knobScale, KnobLight::unlit);
        return mix (c, s.colour, s.coverage);
    }

    Mask ruleMask (int left, int right, int top, int bottom)
    {
        Mask m (left, top, right - left + 1, bottom - top + 1);
        for (auto& v : m.cover)
            v = 1.0f;
        return m;
    }

    // The maker's four slanted bars, supersampled four times each way.
    Mask makerBars()
    {
        constexpr int top = 914, bottom = 948, left = 685;
        constexpr float barWidth = 11.0f, pitch = 18.0f, slant = 13.0f;
        Mask m (left, top, 81, bottom - top + 1);
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x)
            {
                float hits = 0.0f;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                    {
                        const float px = static_cast<float> (x) + (static_cast<float> (sx) + 0.5f) / 4.0f;
                        const float py = static_cast<float> (y) + (static_cast<float> (sy) + 0.5f) / 4.0f;
                        const float shift = slant * (1.0f - py / static_cast<float> (m.height));
                        const float along = px - shift;
                        for (int bar = 0; bar < 4; ++bar)
                            if (along >= pitch * static_cast<float> (bar) && along < pitch * static_cast<float> (bar) + barWidth)
                                hits += 1.0f;
                    }
                m.local (x, y) = hits / 16.0f;
            }
        return m;
    }

    void paintLettering (Canvas& canvas, const Typeface& typeface)
    {
        RaisedMetalStyle title;
        title.face = warmSilver;
        title.shadowStrength = 0.6f;
        paintRaisedMetal (canvas, setLine (typeface, "QUELOR", { 434, 143, 1014, 185 }), title);

        RaisedMetalStyle legend;
        legend.face = { 0.86f, 0.95f, 0.99f };
        legend.shadowStrength = 0.0f;
        legend.glow = light::cyan * 0.30f;
        legend.glowRadius = 6;
        paintRaisedMetal (canvas, setLine (typeface, "Expanse", { 642, 280, 806, 307 }), legend);

        RaisedMetalStyle label;
        label.face = warmSilver * 0.92f;
        label.shadowStrength = 0.5f;
        label.shadowRadius = 2;
        label.shadowDrop = 2;
        paintRaisedMetal (canvas, setLine (typeface, "STRENGTH", { 604, 853, 841, 869 }), label);
        paintRaisedMetal (canvas, ruleMask (504, 588, 860, 861), label);
        paintRaisedMetal (canvas, ruleMask (857, 941, 860, 861), label);

        RaisedMetalStyle maker = label;
        paintRaisedMetal (canvas, makerBars(), maker);
        paintRaisedMetal (canvas, setLine (typeface, "KORVANDE", { 606, 967, 838, 980 }), maker);
        paintRaisedMetal (canvas, setLine (typeface, "AUDIO", { 682, 995, 766, 1003 }), maker);
    }
}

Canvas renderFrontPanel (const Typeface& typeface)
{
    Canvas canvas (panelWidth, panelHeight);
    const Outline outline { bevelInset, bevelInset, panelWidth - bevelInset, panelHeight - bevelInset, bevelRadius };
    const auto width = static_cast<float> (panelWidth), height = static_cast<float> (panelHeight);

    for (int py = 0; py < canvas.height; ++py)
        for (int px = 0; px < canvas.width; ++px)
        {
            const float x = static_cast<float> (px) + 0.5f, y = static_cast<float> (py) + 0.5f;
            Rgb c = brushedMetal (x, y, width, height, panelSeed);
            c = c + lightsAt (x, y);
            c = withKnob (c, x, y);
            c = withLamp (c, x, y);
            c = withBevel (c, outline, x, y);
            // The near-black margin outside the bevel.
            c = mix (c, Rgb { 0.016f, 0.018f, 0.022f }, coverage (-distanceToOutline (outline, x, y)));
            canvas.at (px, py) = c;
        }

    paintLettering (canvas, typeface);
    return canvas;
}
}
