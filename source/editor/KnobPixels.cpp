#include "KnobPixels.h"

#include "PixelMath.h"

#include <cmath>

namespace
{
constexpr float pi = 3.1415927f;
constexpr float turn = 6.2831855f;
constexpr float softEdge = 0.5235988f; // 30 degrees: the sector's fading rim
}

KnobPixels::KnobPixels (const juce::Image& knobNeutral, const juce::Image& knobAmber)
{
    constexpr auto count = (size_t) knobSize * (size_t) knobSize;
    turnFromBottom.reserve (count);
    tint.reserve (count);
    lit.reserve (count);

    const juce::Image::BitmapData neutral (knobNeutral, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData amber (knobAmber, juce::Image::BitmapData::readOnly);
    const pixelMath::UnitTable unit;

    for (int y = 0; y < knobSize; ++y)
    {
        for (int x = 0; x < knobSize; ++x)
        {
            const auto theta = std::atan2 ((float) x - 149.5f, 149.5f - (float) y);
            turnFromBottom.push_back (theta + pi);

            const auto n = pixelMath::read (pixelMath::pixelAt (neutral, x, y), neutral.pixelFormat);
            const auto L = 0.2126f * unit[n.getRed()] + 0.7152f * unit[n.getGreen()] + 0.0722f * unit[n.getBlue()];
            const juce::PixelARGB grey { pixelMath::toByte (unit[n.getAlpha()]),
                                         pixelMath::toByte (0.94f * L),
                                         pixelMath::toByte (0.98f * L),
                                         pixelMath::toByte (L) };
            tint.push_back (pixelMath::premultiplied (grey));
            lit.push_back (pixelMath::premultiplied (pixelMath::read (pixelMath::pixelAt (amber, x, y), amber.pixelFormat)));
        }
    }
}

float KnobPixels::wrapToHalfTurn (float angle) noexcept
{
    // Within (-1.5, 1.5) turns the nearest multiple is -1, 0 or 1 turn, and the
    // difference is exact (Sterbenz), as remainderf's is. A tie at exactly half
    // a turn keeps the angle, as remainderf's round-half-to-even does.
    constexpr float halfTurn = turn * 0.5f;

    if (! (std::abs (angle) < 1.5f * turn))
        return std::remainder (angle, turn);

    if (angle > halfTurn)
        return angle - turn;

    if (angle < -halfTurn)
        return angle + turn;

    return angle;
}

juce::Image KnobPixels::render (float v) const
{
    juce::Image frame (juce::Image::ARGB, knobSize, knobSize, true);
    const juce::Image::BitmapData target (frame, juce::Image::BitmapData::writeOnly);

    const auto centre = v * pi;
    const auto ramp = juce::jmin (v * 12.0f, 1.0f);
    size_t i = 0;

    for (int y = 0; y < knobSize; ++y)
    {
        auto* pixel = target.getLinePointer (y);

        for (int x = 0; x < knobSize; ++x, ++i, pixel += target.pixelStride)
        {
            const auto delta = wrapToHalfTurn (turnFromBottom[i] - centre);
            const auto m = juce::jlimit (0.0f, 1.0f, (centre - std::abs (delta)) / softEdge + v);
            const auto t = ramp * m;
            const auto w = (3.0f - 2.0f * t) * t * t;

            // interpolatedWith hands back either colour unchanged at the ends and
            // blends premultiplied in between.
            juce::PixelARGB colour;

            if (w <= 0.0f)
                colour = tint[i];
            else if (w >= 1.0f)
                colour = lit[i];
            else
                colour = pixelMath::premultiplied (pixelMath::blendPremultiplied (tint[i], lit[i], (juce::uint32) juce::roundToInt (w * 255.0f)));

            pixelMath::storePremultiplied (pixel, target.pixelFormat, colour);
        }
    }

    return frame;
}
