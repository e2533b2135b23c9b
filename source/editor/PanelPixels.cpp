#include "PanelPixels.h"

#include "PixelMath.h"

#include <array>
#if defined(__SSE2__)
    #include <emmintrin.h>
#endif

namespace panelPixels
{
namespace
{
    constexpr int bandTop = warpedRows.getStart(), bandBottom = warpedRows.getEnd() - 1;
    constexpr int bandLeft = 450, bandRight = 999;

    // The label's displacement in a column of the band: 0 at column 450, 19 from
    // column 485 to 965, back down to 19/35 at column 999.
    float displacementAt (int x) noexcept
    {
        const int d = juce::jmin (x - bandLeft, 1000 - x);
        return 19.0f * juce::jlimit (0.0f, 1.0f, (float) d / 35.0f);
    }

    // The source row (with its fraction) that lands on row y of a column shifted by e.
    float sourceRowFor (int y, float e) noexcept
    {
        const auto row = (float) y;

        if (row < 848.0f + e)
            return (row - 838.0f) * 10.0f / ((848.0f + e) - 838.0f) + 838.0f;

        if (row < 878.0f + e)
            return row - e;

        return (row - (878.0f + e)) * 32.0f / (910.0f - (878.0f + e)) + 878.0f;
    }
}

void warpLabelBand (const juce::Image& face, const juce::Image& warped)
{
    const juce::Image::BitmapData source (face, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target (warped, juce::Image::BitmapData::readWrite);

    for (int x = bandLeft; x <= bandRight; ++x)
    {
        const auto e = displacementAt (x);

        for (int y = bandTop; y <= bandBottom; ++y)
        {
            const auto s = sourceRowFor (y, e);
            const auto y0 = (int) s;
            const auto f = s - (float) y0;

            const auto upper = pixelMath::read (pixelMath::pixelAt (source, x, y0), source.pixelFormat);
            const auto lower = pixelMath::read (pixelMath::pixelAt (source, x, y0 + 1), source.pixelFormat);
            pixelMath::store (pixelMath::pixelAt (target, x, y), target.pixelFormat, pixelMath::interpolate (upper, lower, f));
        }
    }
}

namespace
{
    // One pixel of the split: o is the warped panel's colour (unpremultiplied),
    // tint the cool grey it dims towards.
    struct Split
    {
        const juce::Image::BitmapData &dim, &amber, &blue;
        juce::uint32 ownShare;

        void write (int x, int y, juce::PixelARGB o, juce::PixelARGB tint) const noexcept
        {
            const auto litPremultiplied = pixelMath::premultiplied (o);
            const auto dimmed = pixelMath::blendPremultiplied (pixelMath::premultiplied (tint), litPremultiplied, ownShare);
            const bool warm = o.getRed() > o.getBlue(); // the same test as on the fractions

            pixelMath::store (pixelMath::pixelAt (dim, x, y), dim.pixelFormat, dimmed);
            pixelMath::storePremultiplied (pixelMath::pixelAt (amber, x, y), amber.pixelFormat, warm ? litPremultiplied : juce::PixelARGB (0, 0, 0, 0));
            pixelMath::store (pixelMath::pixelAt (blue, x, y), blue.pixelFormat, warm ? dimmed : o);
        }
    };

    juce::PixelARGB tintOf (juce::PixelARGB o, const pixelMath::UnitTable& unit) noexcept
    {
        const auto r = unit[o.getRed()];
        const auto g = unit[o.getGreen()];
        const auto b = unit[o.getBlue()];
        const auto n = juce::jmin (r, g, b);
        const auto L = (0.7152f * g + 0.2126f * r + 0.0722f * b) * 0.18f + n * 0.82f;
        return { 0xff, pixelMath::toByte (0.89f * L), pixelMath::toByte (0.97f * L), pixelMath::toByte (L) };
    }

#if defined(__SSE2__)
    // Four opaque panel pixels at a time, for the formats the editor has (RGB
    // panels, ARGB warm layer). The float steps are tintOf's, operation for
    // operation; Colour's byte rounding (half to even, clamped) is cvtps2dq's;
    // the 15 % blend is PixelARGB::tween on opaque colours, which per channel
    // comes to tint + floor ((own - tint) * amount / 256).
    void splitFour (const juce::uint8* source, juce::uint8* dimRow, juce::uint8* amberRow, juce::uint8* blueRow, int amount) noexcept
    {
        const auto* pixels = reinterpret_cast<const juce::PixelRGB*> (source);
        const auto lanes = [pixels] (auto get)
        {
            return _mm_setr_epi32 (get (pixels[0]), get (pixels[1]), get (pixels[2]), get (pixels[3]));
        };

        const auto oR = lanes ([] (const juce::PixelRGB& p)
                               { return (int) p.getRed(); });
        const auto oG = lanes ([] (const juce::PixelRGB& p)
                               { return (int) p.getGreen(); });
        const auto oB = lanes ([] (const juce::PixelRGB& p)
                               { return (int) p.getBlue(); });

        const auto full = _mm_set1_ps (255.0f);
        const auto r = _mm_div_ps (_mm_cvtepi32_ps (oR), full);
        const auto g = _mm_div_ps (_mm_cvtepi32_ps (oG), full);
        const auto b = _mm_div_ps (_mm_cvtepi32_ps (oB), full);
        const auto n = _mm_min_ps (_mm_min_ps (r, g), b);
        const auto luma = _mm_add_ps (_mm_add_ps (_mm_mul_ps (_mm_set1_ps (0.7152f), g), _mm_mul_ps (_mm_set1_ps (0.2126f), r)), _mm_mul_ps (_mm_set1_ps (0.0722f), b));
        const auto L = _mm_add_ps (_mm_mul_ps (luma, _mm_set1_ps (0.18f)), _mm_mul_ps (n, _mm_set1_ps (0.82f)));

        const auto toBytes = [full] (__m128 fraction)
        {
            return _mm_cvtps_epi32 (_mm_min_ps (_mm_max_ps (_mm_mul_ps (fraction, full), _mm_setzero_ps()), full));
        };

        const auto blend = [amount] (__m128i tint, __m128i own)
        {
            const auto difference = _mm_sub_epi32 (own, tint);
            const auto scaled = _mm_mullo_epi16 (difference, _mm_set1_epi32 (amount)); // |difference| * amount < 2^15
            return _mm_add_epi32 (tint, _mm_srai_epi32 (_mm_slli_epi32 (scaled, 16), 24));
        };

        const auto dimR = blend (toBytes (_mm_mul_ps (_mm_set1_ps (0.89f), L)), oR);
        const auto dimG = blend (toBytes (_mm_mul_ps (_mm_set1_ps (0.97f), L)), oG);
        const auto dimB = blend (toBytes (L), oB);
        const auto warm = _mm_cmpgt_epi32 (oR, oB);

        alignas (16) int values[7][4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (values[0]), dimR);
        _mm_store_si128 (reinterpret_cast<__m128i*> (values[1]), dimG);
        _mm_store_si128 (reinterpret_cast<__m128i*> (values[2]), dimB);
        _mm_store_si128 (reinterpret_cast<__m128i*> (values[3]), warm);

        auto* dim = reinterpret_cast<juce::PixelRGB*> (dimRow);
        auto* amber = reinterpret_cast<juce::PixelARGB*> (amberRow);
        auto* blue = reinterpret_cast<juce::PixelRGB*> (blueRow);

        for (int i = 0; i < 4; ++i)
        {
            const juce::PixelARGB dimmed (0xff, (juce::uint8) values[0][i], (juce::uint8) values[1][i], (juce::uint8) values[2][i]);
            const juce::PixelARGB own (0xff, pixels[i].getRed(), pixels[i].getGreen(), pixels[i].getBlue());
            const bool isWarm = values[3][i] != 0;

            dim[i].set (dimmed);
            amber[i].set (isWarm ? own : juce::PixelARGB (0, 0, 0, 0));
            blue[i].set (isWarm ? dimmed : own);
        }
    }
#endif
}

void deriveVariants (const juce::Image& faceDim, const juce::Image& faceAmber, const juce::Image& faceBlue)
{
    const juce::Image::BitmapData dim (faceDim, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData amber (faceAmber, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData blue (faceBlue, juce::Image::BitmapData::readWrite);

    deriveVariantRows (dim, dim, amber, blue, { 0, dim.height });
}

void deriveVariantRows (const juce::Image::BitmapData& source, const juce::Image::BitmapData& dim, const juce::Image::BitmapData& amber, const juce::Image::BitmapData& blue, juce::Range<int> rows)
{
    jassert (source.pixelFormat == dim.pixelFormat && source.width == dim.width);

    const pixelMath::UnitTable unit;
    const Split split { dim, amber, blue, (juce::uint32) juce::roundToInt (0.15f * 255.0f) };

    for (int y = rows.getStart(); y < rows.getEnd(); ++y)
    {
        int x = 0;

#if defined(__SSE2__)
        if (source.pixelFormat == juce::Image::RGB && dim.pixelFormat == juce::Image::RGB && blue.pixelFormat == juce::Image::RGB && amber.pixelFormat == juce::Image::ARGB
            && source.pixelStride == 3 && dim.pixelStride == 3 && blue.pixelStride == 3 && amber.pixelStride == 4)
        {
            // When the source is `dim` itself, each 4 pixels are read before
            // they are overwritten.
            for (; x + 4 <= dim.width; x += 4)
                splitFour (pixelMath::pixelAt (source, x, y), pixelMath::pixelAt (dim, x, y), pixelMath::pixelAt (amber, x, y), pixelMath::pixelAt (blue, x, y), (int) split.ownShare);
        }
#endif

        for (; x < dim.width; ++x)
        {
            const auto o = pixelMath::read (pixelMath::pixelAt (source, x, y), source.pixelFormat);
            split.write (x, y, o, tintOf (o, unit));
        }
    }
}

juce::Image makeGlowMask (const juce::Image& face)
{
    juce::Image mask (juce::Image::ARGB, glowWidth, glowHeight, true);

    const juce::Image::BitmapData source (face, glowX, glowY, glowWidth, glowHeight);
    const juce::Image::BitmapData target (mask, juce::Image::BitmapData::writeOnly);
    const pixelMath::UnitTable unit;
    const juce::PixelARGB white { 0xff, 0xff, 0xff, 0xff };

    // Only the window around the lettering is keyed; the pill's bright rim
    // outside it must not glow.
    for (int y = 10; y <= 43; ++y)
    {
        for (int x = 11; x <= 211; ++x)
        {
            const auto red = unit[pixelMath::read (pixelMath::pixelAt (source, x, y), source.pixelFormat).getRed()];
            const auto a = juce::jlimit (0.0f, 1.0f, (red - 0.32f) * 2.5f);
            pixelMath::store (pixelMath::pixelAt (target, x, y), target.pixelFormat, pixelMath::withAlpha (white, a));
        }
    }

    return mask;
}

void paintGlow (const juce::Image& mask, const juce::Image& glow)
{
    juce::Graphics g (glow);
    juce::DropShadow (juce::Colour (0xff00bbff), 8, {}).drawForImage (g, mask);
    g.setColour (juce::Colour (0xffacffff));
    g.drawImageAt (mask, 0, 0, true);
}

juce::Image makeLogo (const juce::Image& face)
{
    juce::Image logo (juce::Image::ARGB, logoWidth, logoHeight, true);

    const juce::Image::BitmapData source (face, logoX, logoY, logoWidth, logoHeight);
    const juce::Image::BitmapData target (logo, juce::Image::BitmapData::writeOnly);
    const pixelMath::UnitTable unit;

    for (int y = 0; y < logoHeight; ++y)
    {
        for (int x = 0; x < logoWidth; ++x)
        {
            const auto c = pixelMath::read (pixelMath::pixelAt (source, x, y), source.pixelFormat);
            const auto a = juce::jlimit (0.0f, 1.0f, (unit[c.getRed()] - 0.13f) * 5.0f);
            pixelMath::store (pixelMath::pixelAt (target, x, y), target.pixelFormat, pixelMath::withAlpha (c, a));
        }
    }

    return logo;
}
}
