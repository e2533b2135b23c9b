#pragma once

// Where things sit on the 1448 x 1086 front panel, in panel pixels. The editor
// reads fixed rectangles out of the panel and lays its controls over it, so
// these numbers are tied to the editor's layout:
//  - the product name is cut out of x 419..1028, y 138..191 for the About page;
//  - the lamp legend is keyed from red inside x 624..824, y 276..309;
//  - the knob control covers x 505..943, y 424..862 with a disc of radius 205;
//  - the warp that lowers the STRENGTH label moves rows 848..877 of columns
//    485..965 and stretches rows 838..847 and 878..909, so those rows hold
//    plain surface only;
//  - the About link sits over x 24..176, y 998..1069, which stays plain.
namespace artwork::layout
{
constexpr int panelWidth = 1448, panelHeight = 1086;

// The bright bevel runs 8 to 14 px in from the edges. Its corners are rounded
// a little tighter than the look alone would ask for, so that the bevel stays
// clear of the About link's corner.
constexpr float bevelInset = 8.0f, bevelRadius = 26.0f;

// The lamp: a pill between two end centres.
constexpr float lampLeftX = 590.0f, lampRightX = 858.0f, lampY = 291.0f, lampRadius = 45.0f;

// The pictured knob under the knob control. It is drawn a little smaller
// than the control's disc so that nothing of it reaches the stretched rows
// from 838 down.
constexpr float knobX = 724.0f, knobY = 643.1f;
constexpr float knobScale = 0.512f; // panel pixels per knob-canvas pixel
constexpr float knobControlRadius = 205.0f;

// The lowest row that any light or shadow around the knob may touch.
constexpr float aboveLabelWarp = 836.0f;
}
