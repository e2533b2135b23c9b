#pragma once

#include "Canvas.h"
#include "Lettering.h"

namespace artwork
{
// The 1448 x 1086 front panel of the control page, opaque.
Canvas renderFrontPanel (const Typeface& typeface);
}
