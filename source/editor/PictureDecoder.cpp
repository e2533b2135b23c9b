#include "PictureDecoder.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>
#if defined(__SSE2__)
    #include <emmintrin.h>
#endif

namespace pictureDecoder
{
namespace
{
    using juce::uint8;

    juce::uint32 bigEndian (const uint8* bytes) noexcept
    {
        return ((juce::uint32) bytes[0] << 24) | ((juce::uint32) bytes[1] << 16) | ((juce::uint32) bytes[2] << 8) | bytes[3];
    }

    bool isLetter (uint8 c) noexcept
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }

    // What the fast path needs from the chunks: the header and the compressed
    // image data. Anything libpng would reject, or might one day treat
    // differently from the framework's plain read, makes it give up (nullopt).
    struct Layout
    {
        int width = 0, height = 0;
        bool hasAlpha = false;
        std::vector<std::pair<const uint8*, size_t>> compressed;
    };

    std::optional<Layout> readChunks (const uint8* bytes, size_t size)
    {
        static constexpr uint8 signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };

        if (size < sizeof (signature) || std::memcmp (bytes, signature, sizeof (signature)) != 0)
            return std::nullopt;

        Layout layout;
        size_t position = sizeof (signature);
        bool headerSeen = false, dataEnded = false;

        for (;;)
        {
            if (size - position < 12)
                return std::nullopt;

            const auto length = (size_t) bigEndian (bytes + position);
            const auto* type = bytes + position + 4;
            const auto* content = type + 4;

            if (length > 0x7fffffffu || length > size - position - 12)
                return std::nullopt;

            if (! (isLetter (type[0]) && isLetter (type[1]) && isLetter (type[2]) && isLetter (type[3])))
                return std::nullopt;

            if (libdeflate_crc32 (0, type, length + 4) != bigEndian (content + length))
                return std::nullopt;

            position += length + 12;
            const auto is = [type] (const char* name)
            { return std::memcmp (type, name, 4) == 0; };

            if (! headerSeen)
            {
                if (! is ("IHDR") || length != 13)
                    return std::nullopt;

                const auto width = bigEndian (content), height = bigEndian (content + 4);
                const auto depth = content[8], colourType = content[9];
                const auto compression = content[10], filtering = content[11], interlace = content[12];

                if (width == 0 || height == 0 || width > 32768 || height > 32768 || depth != 8
                    || (colourType != 2 && colourType != 6) || compression != 0 || filtering != 0 || interlace != 0)
                    return std::nullopt;

                layout.width = (int) width;
                layout.height = (int) height;
                layout.hasAlpha = colourType == 6;
                headerSeen = true;
                continue;
            }

            if (is ("IDAT"))
            {
                if (dataEnded)
                    return std::nullopt;

                layout.compressed.emplace_back (content, length);
                continue;
            }

            dataEnded = ! layout.compressed.empty();

            if (is ("IEND"))
                return dataEnded && length == 0 ? std::optional<Layout> (std::move (layout)) : std::nullopt;

            // Transparency and palettes change the decoded pixels; the colour-space
            // chunks do not today, but a libpng transform could come to honour
            // them. Unknown critical chunks are errors.
            const bool critical = type[0] >= 'A' && type[0] <= 'Z';

            if (critical || is ("tRNS") || is ("gAMA") || is ("cHRM") || is ("sRGB") || is ("iCCP") || is ("sBIT") || is ("bKGD"))
                return std::nullopt;
        }
    }

    // Rows are unfiltered into buffers with this much room past their end, so
    // that a pixel of three bytes can be read and written as four.
    constexpr size_t rowPadding = 4;

#if defined(__SSE2__)
    // Four bytes for the vector forms below.
    juce::uint32 load32 (const uint8* p) noexcept
    {
        juce::uint32 v;
        std::memcpy (&v, p, 4);
        return v;
    }
#endif

    // PNG's Paeth filter undone: `filtered` is the stored row, `above` the row
    // above already unfiltered (zeros above the first row), `row` the result.
    template <int bpp>
    void undoPaeth (const uint8* filtered, const uint8* above, uint8* row, size_t length) noexcept
    {
        size_t i = 0;

        for (; i < bpp; ++i)
            row[i] = (uint8) (filtered[i] + above[i]);

#if defined(__SSE2__)
        // One pixel at a time in 16-bit lanes: the same choice as the scalar
        // predictor below, written with minimum and compares. The byte past a
        // three-byte pixel is read from the padding or the next pixel, and
        // written into the next pixel's place before that is decoded.
        const auto zero = _mm_setzero_si128();
        const auto widen = [zero] (juce::uint32 v)
        { return _mm_unpacklo_epi8 (_mm_cvtsi32_si128 ((int) v), zero); };
        const auto absolute = [zero] (__m128i x)
        { return _mm_max_epi16 (x, _mm_sub_epi16 (zero, x)); };
        const auto choose = [] (__m128i mask, __m128i yes, __m128i no)
        { return _mm_or_si128 (_mm_and_si128 (mask, yes), _mm_andnot_si128 (mask, no)); };

        auto a = widen (load32 (row));
        auto c = widen (load32 (above));

        for (; i < length; i += bpp)
        {
            const auto b = widen (load32 (above + i));
            const auto towardsB = _mm_sub_epi16 (b, c), towardsA = _mm_sub_epi16 (a, c);
            const auto pa = absolute (towardsB), pb = absolute (towardsA), pc = absolute (_mm_add_epi16 (towardsB, towardsA));
            const auto smallest = _mm_min_epi16 (pc, _mm_min_epi16 (pa, pb));
            const auto predicted = choose (_mm_cmpeq_epi16 (smallest, pa), a, choose (_mm_cmpeq_epi16 (smallest, pb), b, c));
            const auto decoded = _mm_add_epi8 (_mm_cvtsi32_si128 ((int) load32 (filtered + i)), _mm_packus_epi16 (predicted, predicted));
            const auto value = (juce::uint32) _mm_cvtsi128_si32 (decoded);
            std::memcpy (row + i, &value, 4);
            a = _mm_unpacklo_epi8 (decoded, zero);
            c = b;
        }
#else
        for (; i < length; ++i)
        {
            const int a = row[i - bpp], b = above[i], c = above[i - bpp];
            const int pa = std::abs (b - c), pb = std::abs (a - c), pc = std::abs (a + b - c - c);
            row[i] = (uint8) (filtered[i] + (pa <= pb && pa <= pc ? a : (pb <= pc ? b : c)));
        }
#endif
    }

    // Sub: each byte adds the decoded byte one pixel to its left.
    template <int bpp>
    void undoSub (const uint8* filtered, uint8* row, size_t length) noexcept
    {
        size_t i = 0;

#if defined(__SSE2__)
        // Four pixels per step as a prefix sum within the register (each pixel
        // adds the one before it, then the sum of the two before those), plus
        // the last pixel of the step before, copied to all four places. The
        // bytes past the four pixels are read from the next pixels or the
        // padding, and written where the next step overwrites them.
        constexpr int step = 4 * bpp;
        const auto low = _mm_setr_epi32 (bpp == 4 ? -1 : 0xffffff, 0, 0, 0);
        auto carry = _mm_setzero_si128();

        for (; i + step <= length; i += step)
        {
            auto v = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (filtered + i));
            v = _mm_add_epi8 (v, _mm_slli_si128 (v, bpp));
            v = _mm_add_epi8 (v, _mm_slli_si128 (v, 2 * bpp));
            v = _mm_add_epi8 (v, carry);
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (row + i), v);

            const auto last = _mm_and_si128 (_mm_srli_si128 (v, 3 * bpp), low);
            carry = _mm_or_si128 (last, _mm_slli_si128 (last, bpp));
            carry = _mm_or_si128 (carry, _mm_slli_si128 (carry, 2 * bpp));
        }
#endif

        for (; i < length; ++i)
            row[i] = (uint8) (filtered[i] + (i >= bpp ? row[i - bpp] : 0));
    }

    // Up: each byte adds the decoded byte above it.
    void undoUp (const uint8* filtered, const uint8* above, uint8* row, size_t length) noexcept
    {
        size_t i = 0;

#if defined(__SSE2__)
        for (; i + 16 <= length; i += 16)
        {
            const auto sum = _mm_add_epi8 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (filtered + i)),
                                           _mm_loadu_si128 (reinterpret_cast<const __m128i*> (above + i)));
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (row + i), sum);
        }
#endif

        for (; i < length; ++i)
            row[i] = (uint8) (filtered[i] + above[i]);
    }

    template <int bpp>
    bool undoFilter (uint8 filter, const uint8* filtered, const uint8* above, uint8* row, size_t length) noexcept
    {
        switch (filter)
        {
            case 0:
                std::memcpy (row, filtered, length);
                return true;
            case 1:
                undoSub<bpp> (filtered, row, length);
                return true;
            case 2:
                undoUp (filtered, above, row, length);
                return true;
            case 3:
                for (size_t i = 0; i < bpp; ++i)
                    row[i] = (uint8) (filtered[i] + (above[i] >> 1));
                for (size_t i = bpp; i < length; ++i)
                    row[i] = (uint8) (filtered[i] + ((row[i - bpp] + above[i]) >> 1));
                return true;
            case 4:
                undoPaeth<bpp> (filtered, above, row, length);
                return true;
            default:
                return false;
        }
    }

    // PNG's R, G, B to the framework's opaque pixel, as its loader stores it.
    void storeOpaque (const uint8* source, uint8* target, int width) noexcept
    {
        for (int x = 0; x < width; ++x, source += 3, target += 3)
            reinterpret_cast<juce::PixelRGB*> (target)->setARGB (0, source[0], source[1], source[2]);
    }

    // PNG's R, G, B, A to the framework's premultiplied pixel, as its loader
    // stores it: PixelARGB::setARGB, then PixelARGB::premultiply.
    void storePremultiplied (const uint8* source, uint8* target, int width) noexcept
    {
        int x = 0;

#if defined(__SSE2__)
        using P = juce::PixelARGB;

        if constexpr (P::indexB == 0 && P::indexG == 1 && P::indexR == 2 && P::indexA == 3)
        {
            // Four pixels at a time: red and blue swapped into B, G, R, A order,
            // then premultiply's (channel * alpha + 0x7f) >> 8, which it skips
            // for opaque pixels and which gives 0 at alpha 0 as its branch does.
            const auto zero = _mm_setzero_si128();
            const auto alphaBits = _mm_set1_epi32 ((int) 0xff000000u), greenBits = _mm_set1_epi32 (0x0000ff00), low = _mm_set1_epi32 (0xff);
            const auto half = _mm_set1_epi16 (0x7f);
            const auto premultiplyPair = [&] (__m128i pair)
            {
                auto alpha = _mm_shufflelo_epi16 (pair, _MM_SHUFFLE (3, 3, 3, 3));
                alpha = _mm_shufflehi_epi16 (alpha, _MM_SHUFFLE (3, 3, 3, 3));
                return _mm_srli_epi16 (_mm_add_epi16 (_mm_mullo_epi16 (pair, alpha), half), 8);
            };

            for (; x + 4 <= width; x += 4, source += 16, target += 16)
            {
                const auto rgba = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (source));
                const auto swapped = _mm_or_si128 (_mm_and_si128 (rgba, _mm_or_si128 (alphaBits, greenBits)),
                                                   _mm_or_si128 (_mm_and_si128 (_mm_srli_epi32 (rgba, 16), low), _mm_slli_epi32 (_mm_and_si128 (rgba, low), 16)));
                const auto scaled = _mm_packus_epi16 (premultiplyPair (_mm_unpacklo_epi8 (swapped, zero)), premultiplyPair (_mm_unpackhi_epi8 (swapped, zero)));
                const auto withAlpha = _mm_or_si128 (_mm_andnot_si128 (alphaBits, scaled), _mm_and_si128 (swapped, alphaBits));
                const auto opaque = _mm_cmpeq_epi32 (_mm_and_si128 (swapped, alphaBits), alphaBits);
                const auto result = _mm_or_si128 (_mm_and_si128 (opaque, swapped), _mm_andnot_si128 (opaque, withAlpha));
                _mm_storeu_si128 (reinterpret_cast<__m128i*> (target), result);
            }
        }
#endif

        for (; x < width; ++x, source += 4, target += 4)
        {
            auto& pixel = *reinterpret_cast<juce::PixelARGB*> (target);
            pixel.setARGB (source[3], source[0], source[1], source[2]);
            pixel.premultiply();
        }
    }

    // Unfilters the rows down to the bottom of `area` and stores the pixels of
    // `area` into `target`, which has the area's size.
    template <int bpp>
    bool unfilterInto (const uint8* raw, int width, juce::Rectangle<int> area, const juce::Image::BitmapData& target)
    {
        const auto length = (size_t) width * bpp;
        std::vector<uint8> rows (2 * (length + rowPadding), 0);
        auto* above = rows.data();
        auto* row = above + length + rowPadding;

        for (int y = 0; y < area.getBottom(); ++y)
        {
            const auto* stored = raw + (size_t) y * (length + 1);

            if (! undoFilter<bpp> (stored[0], stored + 1, above, row, length))
                return false;

            if (y >= area.getY())
            {
                const auto* pixels = row + (size_t) area.getX() * bpp;

                if constexpr (bpp == 4)
                    storePremultiplied (pixels, target.getLinePointer (y - area.getY()), area.getWidth());
                else
                    storeOpaque (pixels, target.getLinePointer (y - area.getY()), area.getWidth());
            }

            std::swap (above, row);
        }

        return true;
    }

    std::vector<uint8> joined (const std::vector<std::pair<const uint8*, size_t>>& pieces)
    {
        std::vector<uint8> whole;

        for (const auto& [data, length] : pieces)
            whole.insert (whole.end(), data, data + length);

        return whole;
    }
}

juce::Image decodeDirectly (const void* data, size_t size, std::optional<juce::Rectangle<int>> wanted)
{
    const auto layout = readChunks (static_cast<const uint8*> (data), size);

    if (! layout)
        return {};

    const auto whole = juce::Rectangle<int> (layout->width, layout->height);
    const auto area = wanted.value_or (whole);

    if (area.isEmpty() || ! whole.contains (area))
        return {};

    // One IDAT chunk (as the editor's pictures have) is inflated where it lies.
    auto [compressed, compressedSize] = layout->compressed.front();
    std::vector<uint8> gathered;

    if (layout->compressed.size() > 1)
    {
        gathered = joined (layout->compressed);
        compressed = gathered.data();
        compressedSize = gathered.size();
    }

    const int bpp = layout->hasAlpha ? 4 : 3;
    const auto rawSize = (size_t) layout->height * ((size_t) layout->width * (size_t) bpp + 1);
    // The inflated rows, zeroed so that the padding reads as zeros.
    const juce::HeapBlock<uint8> raw (rawSize + rowPadding, true);

    {
        const std::unique_ptr<libdeflate_decompressor, void (*) (libdeflate_decompressor*)> inflater (libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
        size_t consumed = 0;

        // The data must fill the image exactly and end where the chunks end.
        if (inflater == nullptr
            || libdeflate_zlib_decompress_ex (inflater.get(), compressed, compressedSize, raw.get(), rawSize, &consumed, nullptr) != LIBDEFLATE_SUCCESS
            || consumed != compressedSize)
            return {};
    }

    // The framework's loader clears only the ARGB image; every pixel is written here anyway.
    juce::Image image (layout->hasAlpha ? juce::Image::ARGB : juce::Image::RGB, area.getWidth(), area.getHeight(), false);

    {
        const juce::Image::BitmapData target (image, juce::Image::BitmapData::writeOnly);

        if (target.pixelFormat != (layout->hasAlpha ? juce::Image::ARGB : juce::Image::RGB) || target.pixelStride != bpp)
            return {};

        if (! (layout->hasAlpha ? unfilterInto<4> (raw.get(), layout->width, area, target)
                                : unfilterInto<3> (raw.get(), layout->width, area, target)))
            return {};
    }

    image.getProperties()->set ("originalImageHadAlpha", image.hasAlphaChannel());
    return image;
}

juce::Image decode (const void* data, size_t size)
{
    if (auto image = decodeDirectly (data, size); image.isValid())
        return image;

    return juce::ImageFileFormat::loadFrom (data, size);
}

juce::Image decodeArea (const void* data, size_t size, juce::Rectangle<int> area)
{
    if (auto image = decodeDirectly (data, size, area); image.isValid())
        return image;

    return juce::ImageFileFormat::loadFrom (data, size).getClippedImage (area);
}
}
