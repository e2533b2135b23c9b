/*
 * Each function draws one canvas and quantises it to bytes; the face alone drops its alpha, since
 * it is opaque everywhere.
 */
#include "Artwork.h"

#include "BackPlate.h"
#include "FrontPanel.h"
#include "Knob.h"

namespace artwork
{
Picture renderFace (const Typeface& typeface) { return toPicture (renderFrontPanel (typeface), false); }
Picture renderHalo() { return toPicture (renderBackPlate(), true); }
Picture renderNeutralKnob() { return toPicture (renderKnob (KnobLight::unlit), true); }
Picture renderAmberKnob() { return toPicture (renderKnob (KnobLight::amber), true); }
}
