#include "KnobPixels.h"

#include "KnobSector.h"
#include "PixelMath.h"
#include "TwoHalves.h"

#include <array>
#include <cmath>
#if defined(__SSE2__)
    #include <emmintrin.h>
#endif

namespace
{
// Each pixel's direction seen from the frame's centre, plus pi: clockwise
// from straight down. The same for every knob, so made once for the process.
const std::vector<float>& turnsFromBottom()
{
    static const auto table = []
    {
        std::vector<float> turns ((size_t) KnobPixels::knobSize * (size_t) KnobPixels::knobSize);

        for (int y = 0; y < KnobPixels::knobSize; ++y)
            for (int x = 0; x < KnobPixels::knobSize; ++x)
                turns[(size_t) y * (size_t) KnobPixels::knobSize + (size_t) x] = std::atan2 ((float) x - 149.5f, 149.5f - (float) y) + knobSector::pi;

        return turns;
    }();

    return table;
}

const juce::PixelARGB* pixelsOf (const juce::Image::BitmapData& data, int y) noexcept
{
    return reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y));
}
}

KnobPixels::Shades KnobPixels::prepare (const juce::Image& knobNeutral, const juce::Image& knobAmber)
{
    Shades shades { juce::Image (juce::Image::ARGB, knobSize, knobSize, false), juce::Image (juce::Image::ARGB, knobSize, knobSize, false) };

    const juce::Image::BitmapData neutral (knobNeutral, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData amber (knobAmber, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData tint (shades.tint, juce::Image::BitmapData::writeOnly);
    const juce::Image::BitmapData lit (shades.lit, juce::Image::BitmapData::writeOnly);
    const pixelMath::UnitTable unit;

    const auto prepareRows = [&] (int firstRow, int endRow)
    {
        for (int y = firstRow; y < endRow; ++y)
        {
            auto* tintRow = reinterpret_cast<juce::PixelARGB*> (tint.getLinePointer (y));
            auto* litRow = reinterpret_cast<juce::PixelARGB*> (lit.getLinePointer (y));

            for (int x = 0; x < knobSize; ++x)
            {
                const auto n = pixelMath::read (pixelMath::pixelAt (neutral, x, y), neutral.pixelFormat);
                const auto L = 0.2126f * unit[n.getRed()] + 0.7152f * unit[n.getGreen()] + 0.0722f * unit[n.getBlue()];
                const juce::PixelARGB grey { pixelMath::toByte (unit[n.getAlpha()]),
                                             pixelMath::toByte (0.94f * L),
                                             pixelMath::toByte (0.98f * L),
                                             pixelMath::toByte (L) };
                tintRow[x] = pixelMath::premultiplied (grey);
                litRow[x] = pixelMath::premultiplied (pixelMath::read (pixelMath::pixelAt (amber, x, y), amber.pixelFormat));
            }
        }
    };

    // Rows depend on nothing outside themselves, and the bitmaps are opened
    // above, on this thread alone.
    inTwoHalves (knobSize, prepareRows);
    return shades;
}

KnobPixels::KnobPixels (Shades shadesToUse)
    : shades (std::move (shadesToUse)), visibleColumns ((size_t) knobSize)
{
    turnsFromBottom();

    const juce::Image::BitmapData tint (shades.tint, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData lit (shades.lit, juce::Image::BitmapData::readOnly);

    // Where both colours are clear every blend is clear too (an empty row gets
    // an empty range).
    for (int y = 0; y < knobSize; ++y)
    {
        const auto* tintRow = pixelsOf (tint, y);
        const auto* litRow = pixelsOf (lit, y);
        const auto clear = [&] (int x)
        { return tintRow[x].getNativeARGB() == 0 && litRow[x].getNativeARGB() == 0; };
        int first = 0, last = knobSize - 1;

        while (first <= last && clear (first))
            ++first;

        while (last >= first && clear (last))
            --last;

        visibleColumns[(size_t) y] = { first, last };
    }
}

float KnobPixels::wrapToHalfTurn (float angle) noexcept
{
    // Within (-1.5, 1.5) turns the nearest multiple is -1, 0 or 1 turn, and the
    // difference is exact (Sterbenz), as remainderf's is. A tie at exactly half
    // a turn keeps the angle, as remainderf's round-half-to-even does.
    constexpr float turn = knobSector::turn, halfTurn = turn * 0.5f;

    if (! (std::abs (angle) < 1.5f * turn))
        return std::remainder (angle, turn);

    if (angle > halfTurn)
        return angle - turn;

    if (angle < -halfTurn)
        return angle + turn;

    return angle;
}

namespace
{
// PixelARGB::unpremultiply's integer division, looked up: [alpha][channel].
const juce::uint8* unpremultiplyTable()
{
    static const auto table = []
    {
        std::array<juce::uint8, 256 * 256> result {};

        for (juce::uint32 alpha = 1; alpha < 256; ++alpha)
            for (juce::uint32 channel = 0; channel < 256; ++channel)
                result[alpha * 256 + channel] = (juce::uint8) juce::jmin (255u, channel * 255u / alpha);

        return result;
    }();

    return table.data();
}

// Colour::interpolatedWith between two premultiplied colours, then stored
// premultiplied again, as setPixelColour does with the unpremultiplied result.
juce::PixelARGB blendAndStore (juce::PixelARGB first, juce::PixelARGB second, juce::uint32 amount, const juce::uint8* unpremultiply) noexcept
{
    first.tween (second, amount);
    const auto alpha = first.getAlpha();

    if (alpha < 0xff)
    {
        const auto* row = unpremultiply + alpha * 256;
        first = juce::PixelARGB (alpha, row[first.getRed()], row[first.getGreen()], row[first.getBlue()]);
        first.premultiply();
    }

    return first;
}
}

namespace
{
#if defined(__SSE2__)
// Four floats with the operations a weight needs, each lane IEEE single
// precision as the scalar formula.
struct Lanes
{
    explicit Lanes (__m128 v) noexcept
        : values (v) {}
    explicit Lanes (float x) noexcept
        : values (_mm_set1_ps (x)) {}

    friend Lanes operator+ (Lanes a, Lanes b) noexcept { return Lanes (_mm_add_ps (a.values, b.values)); }
    friend Lanes operator- (Lanes a, Lanes b) noexcept { return Lanes (_mm_sub_ps (a.values, b.values)); }
    friend Lanes operator* (Lanes a, Lanes b) noexcept { return Lanes (_mm_mul_ps (a.values, b.values)); }
    friend Lanes operator/ (Lanes a, Lanes b) noexcept { return Lanes (_mm_div_ps (a.values, b.values)); }
    friend Lanes magnitude (Lanes a) noexcept { return Lanes (_mm_and_ps (a.values, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff)))); }
    friend Lanes clampToUnit (Lanes a) noexcept { return Lanes (_mm_min_ps (_mm_max_ps (a.values, _mm_setzero_ps()), _mm_set1_ps (1.0f))); }

    // A turn in the lanes above half a turn, 0 in the others.
    friend Lanes turnAbove (Lanes a) noexcept { return Lanes (_mm_and_ps (_mm_cmpgt_ps (a.values, _mm_set1_ps (0.5f * knobSector::turn)), _mm_set1_ps (knobSector::turn))); }

    __m128 values;
};
#endif

float turnAbove (float a) noexcept
{
    return a > 0.5f * knobSector::turn ? knobSector::turn : 0.0f;
}

// An angle from -pi to 2 pi brought within half a turn of 0.
template <typename Number>
Number wrappedOnce (Number angle) noexcept
{
    return angle - turnAbove (angle);
}
}

juce::Image KnobPixels::render (float v) const
{
    juce::Image frame (juce::Image::ARGB, knobSize, knobSize, true);
    const juce::Image::BitmapData target (frame, juce::Image::BitmapData::writeOnly);

    const knobSector::Sector sector (v);

    // First the lit weight of every pixel, four at a time where the processor
    // has vectors: only float arithmetic and selects.
    const auto& turnFromBottom = turnsFromBottom();
    std::vector<float> weights (turnFromBottom.size());
    const auto* turns = turnFromBottom.data();
    auto* w = weights.data();

    if (v >= 0.0f && v <= 1.0f)
    {
        // Directions run from 0 to 2 pi and the centre from 0 to pi, so every
        // difference lies from -pi to 2 pi: taking a turn off those above pi
        // wraps it exactly as remainderf would.
        size_t i = 0;
#if defined(__SSE2__)
        for (; i + 4 <= weights.size(); i += 4)
            _mm_storeu_ps (w + i, sector.weightAt (wrappedOnce (Lanes (_mm_loadu_ps (turns + i)) - Lanes (sector.centre))).values);
#endif
        for (; i < weights.size(); ++i)
            w[i] = sector.weightAt (wrappedOnce (turns[i] - sector.centre));
    }
    else
    {
        for (size_t i = 0; i < weights.size(); ++i)
            w[i] = sector.weightAt (wrapToHalfTurn (turns[i] - sector.centre));
    }

    // Then the colours. interpolatedWith hands back either colour unchanged at
    // the ends and blends premultiplied in between.
    const auto* unpremultiply = unpremultiplyTable();
    const juce::Image::BitmapData tint (shades.tint, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData lit (shades.lit, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < knobSize; ++y)
    {
        const auto [first, last] = visibleColumns[(size_t) y];
        auto* pixel = reinterpret_cast<juce::PixelARGB*> (target.getLinePointer (y));
        const auto* tintRow = pixelsOf (tint, y);
        const auto* litRow = pixelsOf (lit, y);
        const auto* rowWeights = w + (size_t) y * (size_t) knobSize;

        for (int x = first; x <= last; ++x)
        {
            const auto weight = rowWeights[x];

            if (weight <= 0.0f)
                pixel[x] = tintRow[x];
            else if (weight >= 1.0f)
                pixel[x] = litRow[x];
            else
                pixel[x] = blendAndStore (tintRow[x], litRow[x], (juce::uint32) juce::roundToInt (weight * 255.0f), unpremultiply);
        }
    }

    return frame;
}
