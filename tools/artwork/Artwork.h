#pragma once

#include "Canvas.h"
#include "Lettering.h"

#include <string>

namespace artwork
{
// The font of all the panel lettering: URW Gothic Demi from the Debian
// package fonts-urw-base35.
constexpr const char* defaultFontPath = "/usr/share/fonts/opentype/urw-base35/URWGothic-Demi.otf";

// The four pictures of the editor, ready to write.
Picture renderFace (const Typeface& typeface);
Picture renderHalo();
Picture renderNeutralKnob();
Picture renderAmberKnob();
}
