#pragma once

// Where the editor reads from the panel pictures and where it lays its
// controls over them: the one home of these numbers for the editor, the
// artwork generator (which must draw things where the editor expects them)
// and the tests that check the pictures. Plain C++, no framework include.
//
// Two spaces: panel pixels, the 1448 x 1086 space of "face.png" and
// "halo.png"; and window pixels, the editor's 427 x 320. The control page
// stretches the panel over the whole window, so one window pixel spans
// 1448/427 panel pixels across and 1086/320 down.
namespace panelGeometry
{
struct Area
{
    int x, y, width, height;

    constexpr int right() const noexcept { return x + width; } // one past the last column
    constexpr int bottom() const noexcept { return y + height; } // one past the last row
};

struct AreaF
{
    float x, y, width, height;

    constexpr float right() const noexcept { return x + width; }
    constexpr float bottom() const noexcept { return y + height; }
};

inline constexpr int panelWidth = 1448, panelHeight = 1086;
inline constexpr int windowWidth = 427, windowHeight = 320;

// --- Panel pixels: what the editor reads out of "face.png" ------------------

// The lamp lettering and the room its glow needs; the glow is drawn back here.
inline constexpr Area glow { 613, 266, 222, 54 };
// Inside the glow rectangle, only this window is keyed from red (columns 11
// to 211, rows 10 to 43): the pill's bright rim must stay outside it.
inline constexpr Area glowKeyed { 11, 10, 201, 34 };

// The product-name lettering, cut out for the About page.
inline constexpr Area logo { 419, 138, 610, 54 };

// The band the STRENGTH label is lowered in: rows 838 to 909 of columns 450
// to 999 are rewritten; rows 848 to 877 of columns 485 to 965 move down by
// labelDrop, tapering to nothing at the band's ends. Rows 838 to 847 and 878
// to 909 are stretched and squeezed, so they may hold plain surface only.
inline constexpr Area labelBand { 450, 838, 550, 72 };
inline constexpr Area labelMoved { 485, 848, 481, 30 };
inline constexpr int labelDrop = 19;

// The back plate's rectangle that the About page stretches over its design space.
inline constexpr Area backPlateShown { 8, 10, 1432, 1066 };

// --- Window pixels: the editor's controls over the panel ---------------------

inline constexpr Area dial { 149, 125, 129, 129 };
inline constexpr Area lamp { 156, 71, 115, 31 };
inline constexpr Area aboutLink { 7, 294, 45, 21 };

// --- From one space to the other --------------------------------------------

// A panel rectangle in a window of the given size, as painting places it:
// each coordinate times the window's extent, formed in integers, then
// divided in single precision (at 427 x 320 the glow lands at 180.77, 78.38,
// 65.47 x 15.91).
constexpr AreaF panelToWindow (Area a, int width = windowWidth, int height = windowHeight) noexcept
{
    return { static_cast<float> (width * a.x) / static_cast<float> (panelWidth),
             static_cast<float> (height * a.y) / static_cast<float> (panelHeight),
             static_cast<float> (width * a.width) / static_cast<float> (panelWidth),
             static_cast<float> (height * a.height) / static_cast<float> (panelHeight) };
}

// A window rectangle in panel pixels: where a control lies on the pictures
// (the dial covers x 505.3 to 942.7, y 424.2 to 862.0).
constexpr AreaF windowToPanel (Area a) noexcept
{
    constexpr double across = static_cast<double> (panelWidth) / windowWidth;
    constexpr double down = static_cast<double> (panelHeight) / windowHeight;
    return { static_cast<float> (a.x * across),
             static_cast<float> (a.y * down),
             static_cast<float> (a.width * across),
             static_cast<float> (a.height * down) };
}
}
