#pragma once

#include "Canvas.h"

namespace artwork
{
// The 1448 x 1086 back plate of the About page, with alpha: the panel
// material with its bevel and a luminous ring around a calm dark centre,
// transparent outside the plate's rounded outline.
Canvas renderBackPlate();
}
