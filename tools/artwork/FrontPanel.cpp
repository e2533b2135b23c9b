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

    // The luminous ring: an ellipse around the lamp and the knob, passing
    // above the product name and, at the bottom, behind the knob, so that it
    // stays clear of the stretched rows around the label and of the maker's
    // logo below them.
    constexpr light::Profile ringGlow = []
    {
        light::Profile glow;
        glow.spill = 0.05f;
        glow.spillReach = 45.0f;
        return glow;
    }();
    constexpr Ring panelRing { { knobX, 420.0f, 600.0f, 352.0f }, ringGlow, 0.26f };

    // Brighter along the sides and the bottom, as if the light sat in a
    // groove that the camera sees more of there, with a slow shimmer along it.
    float ringIntensity (float x, float y)
    {
        const float nx = (x - panelRing.shape.centreX) / (panelRing.shape.halfWidth * panelRing.shape.halfWidth);
        const float ny = (y - panelRing.shape.centreY) / (panelRing.shape.halfHeight * panelRing.shape.halfHeight);
        const float length = std::max (std::hypot (nx, ny), 1e-12f);
        const float across = std::abs (nx) / length, down = std::max (0.0f, ny / length);
        const float around = std::atan2 (y - panelRing.shape.centreY, x - panelRing.shape.centreX);
        const float shimmer = 1.0f + 0.06f * std::sin (3.0f * around + 0.8f) + 0.04f * std::sin (7.0f * around + 2.1f);
        return (0.80f + 0.16f * across + 0.14f * down) * shimmer;
    }

    // Where the ring disappears behind the knob's rim, on its left and right.
    struct Point
    {
        float x, y;
    };

    Point whereRingMeetsKnob (bool right)
    {
        // Bisection along the outline, between its lowest point (behind the
        // knob) and a point well up the side (clear of it).
        const auto& e = panelRing.shape;
        const auto at = [&] (float t)
        { return Point { e.centreX + (right ? 1.0f : -1.0f) * e.halfWidth * std::sin (t), e.centreY + e.halfHeight * std::cos (t) }; };
        const auto behindKnob = [&] (float t)
        { return std::hypot (at (t).x - knobX, at (t).y - knobY) < knobRadius; };
        float inside = 0.0f, outside = 1.5f;
        for (int step = 0; step < 40; ++step)
        {
            const float middle = 0.5f * (inside + outside);
            (behindKnob (middle) ? inside : outside) = middle;
        }
        return at (outside);
    }

    const Point leftMeeting = whereRingMeetsKnob (false), rightMeeting = whereRingMeetsKnob (true);

    float lampDistance (float x, float y)
    {
        return capsule (x, y, lampLeftX, lampY, lampRightX, lampY, lampRadius);
    }

    // Nothing lit may reach the rows that the editor stretches around the label.
    float aboveTheLabel (float y) { return 1.0f - smoothstep (aboveLabelWarp - 56.0f, aboveLabelWarp, y); }

    // The lamp: a dark glass pill in a chrome rim that glows cyan.
    Rgb withLamp (Rgb surface, float x, float y)
    {
        const float d = lampDistance (x, y);
        if (d > 30.0f)
            return surface;
        // The pill sits in a recess that shades the panel around it.
        Rgb c = surface * (1.0f - 0.5f * std::exp (-std::max (d, 0.0f) / 5.0f));
        c = c + light::cyan * (0.30f * std::exp (-std::max (d, 0.0f) / 6.0f));

        const float inward = -d - lampRimWidth; // depth into the glass
        Rgb glass = Rgb { 0.012f, 0.022f, 0.036f } + light::cyan * (0.24f * std::exp (-std::max (inward, 0.0f) / 7.0f));
        // A soft reflection of the studio light across the top of the glass.
        glass = glass + Rgb { 0.05f, 0.06f, 0.07f } * gaussian (y - (lampY - 28.0f), 4.0f);
        c = mix (c, glass, coverage (d + lampRimWidth));

        const float across = clamp01 (-d / lampRimWidth);
        const float crest = std::pow (std::max (0.0f, std::sin (3.14159265f * across)), 1.5f);
        const float facingUp = clamp01 ((lampY - y) / lampRadius);
        const Rgb rim = Rgb { 0.66f, 0.84f, 0.94f } * (0.25f + 0.75f * crest * (0.75f + 0.3f * facingUp));
        return mix (c, rim, band (d, -lampRimWidth, 0.0f));
    }

    // The pictured knob under the knob control, with the shadow it casts.
    // Its lowest rows would fall into the stretched rows below it, so the
    // knob's foot sinks into shadow before them (the control covers it).
    Rgb withKnob (Rgb surface, float x, float y)
    {
        const float dx = x - knobX, dy = y - knobY;
        const float r = std::hypot (dx, dy);
        if (r > knobRadius + 60.0f)
            return surface;
        const float shown = 1.0f - smoothstep (aboveLabelWarp - 26.0f, aboveLabelWarp, y);
        Rgb c = surface * (1.0f - 0.6f * aboveTheLabel (y) * std::exp (-std::max (r - knobRadius + 6.0f, 0.0f) / 12.0f));
        const auto s = shadeKnob (dx / knobScale, dy / knobScale, 1.0f / knobScale, KnobLight::unlit);
        return mix (c, s.colour, s.coverage * shown);
    }

    Mask ruleMask (InkBox box)
    {
        Mask m (box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1);
        for (auto& v : m.cover)
            v = 1.0f;
        return m;
    }

    // The maker's four slanted bars, supersampled four times each way.
    Mask makerBarsMask()
    {
        constexpr float barWidth = 11.0f, pitch = 18.0f, slant = 13.0f;
        Mask m (makerBars.left, makerBars.top, makerBars.right - makerBars.left + 1, makerBars.bottom - makerBars.top + 1);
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
        paintRaisedMetal (canvas, setLine (typeface, "QUELOR", productName), title);

        RaisedMetalStyle legend;
        legend.face = { 0.86f, 0.95f, 0.99f };
        legend.shadowStrength = 0.0f;
        legend.glow = light::cyan * 0.30f;
        legend.glowRadius = 6;
        paintRaisedMetal (canvas, setLine (typeface, "Expanse", lampLegend), legend);

        RaisedMetalStyle label;
        label.face = warmSilver * 0.92f;
        label.shadowStrength = 0.5f;
        label.shadowRadius = 2;
        label.shadowDrop = 2;
        paintRaisedMetal (canvas, setLine (typeface, "STRENGTH", strengthLabel), label);
        paintRaisedMetal (canvas, ruleMask (labelRuleLeft), label);
        paintRaisedMetal (canvas, ruleMask (labelRuleRight), label);

        RaisedMetalStyle maker = label;
        paintRaisedMetal (canvas, makerBarsMask(), maker);
        paintRaisedMetal (canvas, setLine (typeface, "KORVANDE", makerName), maker);
        paintRaisedMetal (canvas, setLine (typeface, "AUDIO", makerAudio), maker);
    }

    // The waveform runs from just outside the lamp's rim to well inside the
    // ring, so the ring's amber never mixes into it.
    Waveform makeWaveform()
    {
        const float innerLeft = lampLeftX - lampRadius - 4.0f, innerRight = lampRightX + lampRadius + 4.0f;
        const float ringAtAxis = panelRing.shape.centreX - panelRing.shape.halfWidth * std::sqrt (1.0f - std::pow ((lampY - panelRing.shape.centreY) / panelRing.shape.halfHeight, 2.0f));
        const auto length = static_cast<int> (innerLeft - ringAtAxis - 80.0f);
        return Waveform (lampY, innerLeft, innerRight, length, 36.0f);
    }
}

Canvas renderFrontPanel (const Typeface& typeface)
{
    Canvas canvas (panelWidth, panelHeight);
    Outline outline { bevelInset, bevelInset, panelWidth - bevelInset, panelHeight - bevelInset, bevelRadius };
    outline.chamfer = chamferWidth;
    outline.chamferInCorner = chamferWidthInCorner;
    const auto width = static_cast<float> (panelWidth), height = static_cast<float> (panelHeight);
    const Waveform waveform = makeWaveform();

    for (int py = 0; py < canvas.height; ++py)
        for (int px = 0; px < canvas.width; ++px)
        {
            const float x = static_cast<float> (px) + 0.5f, y = static_cast<float> (py) + 0.5f;
            const auto metal = brushedMetal (x, y, width, height, panelSeed);
            const float outsideLamp = clamp01 (lampDistance (x, y) / 3.0f);
            const Rgb ring = ringLight (panelRing, x, y, ringIntensity (x, y), metal.grain) * aboveTheLabel (y);
            Rgb c = metal.colour + ring + (waveform.lightAt (x, y) + rayLight (x, y)) * outsideLamp;
            c = withKnob (c, x, y);
            // The flares sit over the knob's rim where the ring passes behind it.
            const Rgb flares = flareLight (x, y, leftMeeting.x, leftMeeting.y, light::amberCore, light::amber)
                               + flareLight (x, y, rightMeeting.x, rightMeeting.y, light::amberCore, light::amber);
            c = c + flares * (0.85f * aboveTheLabel (y));
            c = withLamp (c, x, y);
            c = withBevel (c, ring, outline, x, y);
            // The near-black margin outside the bevel.
            c = mix (c, Rgb { 0.016f, 0.018f, 0.022f }, coverage (-distanceToOutline (outline, x, y)));
            canvas.at (px, py) = c;
        }

    paintLettering (canvas, typeface);
    return canvas;
}
}
