#pragma once

#include "Canvas.h"

#include <string>

namespace artwork
{
// Writes an 8-bit, non-interlaced PNG with nothing but the image itself:
// no gamma, colour-profile, colour-space or time chunks, so the stored
// values are exactly what a decoder hands to the editor. Returns an empty
// string on success, else the reason for the failure.
std::string writePng (const std::string& path, const Picture& picture);
}
