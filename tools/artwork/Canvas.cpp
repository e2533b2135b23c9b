/*
 * Turns a float canvas into interleaved 8-bit rows, walking the colour and alpha arrays by one
 * shared index, so both must hold width times height entries.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace artwork
{
namespace
{
    // Clamping first keeps overshooting light from wrapping round in the byte; 0.5 gives 127.5,
    // which rounds up to 128.
    std::uint8_t quantise (float v)
    {
        return static_cast<std::uint8_t> (std::lround (std::clamp (v, 0.0f, 1.0f) * 255.0f));
    }
}

Picture toPicture (const Canvas& canvas, bool withAlpha)
{
    Picture picture;
    picture.width = canvas.width;
    picture.height = canvas.height;
    picture.channels = withAlpha ? 4 : 3;
    picture.bytes.reserve (static_cast<size_t> (canvas.width * canvas.height * picture.channels));

    for (size_t i = 0; i < canvas.colour.size(); ++i)
    {
        const auto alpha = quantise (canvas.alpha[i]);
        // The test uses the quantised alpha, so coverage below about 0.002 counts as empty too.
        const auto& c = canvas.colour[i];
        // Fully transparent pixels carry no colour, which keeps them compressible.
        const bool empty = withAlpha && alpha == 0;
        picture.bytes.push_back (empty ? 0 : quantise (c.r));
        picture.bytes.push_back (empty ? 0 : quantise (c.g));
        picture.bytes.push_back (empty ? 0 : quantise (c.b));
        if (withAlpha)
            picture.bytes.push_back (alpha);
    }
    return picture;
}
}
