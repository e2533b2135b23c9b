#pragma once

#include "Knob.h"
#include "Lettering.h"

#include "editor/PanelGeometry.h"

// Where things sit on the 1448 x 1086 front panel, in panel pixels. The
// rectangles the editor reads and the places it lays its controls come from
// the editor's own geometry; what is drawn around them is placed here and
// checked against them at compile time where that is plain arithmetic.
namespace artwork::layout
{
namespace geometry = panelGeometry;

constexpr int panelWidth = geometry::panelWidth, panelHeight = geometry::panelHeight;

constexpr bool inside (InkBox box, geometry::Area area)
{
    return box.left >= area.x && box.right < area.right() && box.top >= area.y && box.bottom < area.bottom();
}

// --- The bevel --------------------------------------------------------------

// The bright bevel runs 8 to 14 px in from the edges, its outline's corners
// curved on a radius of 30. Through the middle of each corner the chamfer
// narrows a little, which keeps the bottom-left corner of the About link's
// area on plain surface without tightening the curve.
constexpr float bevelInset = 8.0f, bevelRadius = 30.0f;
constexpr float chamferWidth = 6.0f, chamferWidthInCorner = 4.2f;

// --- The lamp ---------------------------------------------------------------

// A pill between two end centres. The switch's area encloses it, and its
// bright rim passes above and below the window the editor keys the legend's
// glow from.
constexpr float lampLeftX = 590.0f, lampRightX = 858.0f, lampY = 291.0f, lampRadius = 45.0f;
constexpr float lampRimWidth = 6.0f;

constexpr geometry::AreaF lampArea = geometry::windowToPanel (geometry::lamp);
static_assert (lampLeftX - lampRadius > lampArea.x && lampRightX + lampRadius < lampArea.right());
static_assert (lampY - lampRadius > lampArea.y && lampY + lampRadius < lampArea.bottom());

constexpr geometry::Area keyedWindow { geometry::glow.x + geometry::glowKeyed.x,
                                       geometry::glow.y + geometry::glowKeyed.y,
                                       geometry::glowKeyed.width,
                                       geometry::glowKeyed.height };
static_assert (lampY - lampRadius + lampRimWidth < keyedWindow.y, "the rim's top stays above the keyed rows");
static_assert (lampY + lampRadius - lampRimWidth > keyedWindow.bottom(), "the rim's bottom stays below them");

// --- The pictured knob ------------------------------------------------------

// The knob under the knob control, drawn at the size and place the control
// shows the knob pictures: its crop square stretched over the control's area.
constexpr geometry::AreaF dialArea = geometry::windowToPanel (geometry::dial);
constexpr float knobX = dialArea.x + 0.5f * dialArea.width, knobY = dialArea.y + 0.5f * dialArea.height;
constexpr float knobScale = dialArea.width / static_cast<float> (knob::cropSize); // panel pixels per knob-canvas pixel
constexpr float knobRadius = knob::edge * knobScale;

// The lowest row that any light, shadow or knob pixel may touch: the rows
// from labelBand.y down are stretched when the label is lowered.
constexpr float aboveLabelWarp = static_cast<float> (geometry::labelBand.y) - 2.0f;

// --- Lettering, by the bounds of its ink --------------------------------------

constexpr InkBox productName { 434, 143, 1014, 185 };
constexpr InkBox lampLegend { 642, 280, 806, 307 };
constexpr InkBox strengthLabel { 604, 853, 841, 869 };
constexpr InkBox labelRuleLeft { 504, 860, 588, 861 }, labelRuleRight { 857, 860, 941, 861 };
constexpr InkBox makerBars { 685, 914, 765, 948 };
constexpr InkBox makerName { 606, 967, 838, 980 };
constexpr InkBox makerAudio { 682, 995, 766, 1003 };

static_assert (inside (productName, geometry::logo), "the About page cuts the product name out of the logo rectangle");
static_assert (inside (lampLegend, keyedWindow), "the legend's glow is keyed from this window only");
static_assert (inside (strengthLabel, geometry::labelMoved) && inside (labelRuleLeft, geometry::labelMoved)
               && inside (labelRuleRight, geometry::labelMoved));
static_assert (makerBars.top >= geometry::labelBand.bottom(), "the maker's logo starts below the stretched rows");
}
