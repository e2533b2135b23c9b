#pragma once

#include "Lv2Plugin.h"

#include <cstdint>
#include <string>
#include <vector>

// The plug-in's X11 editor opened as an LV2 host opens it (embedded in a
// window of the host's, with instance access, driven by the idle interface),
// and its pixels read from the X server once they stop changing.
namespace lv2host
{
struct Picture
{
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb; // 0xRRGGBB, row by row
};

// On failure returns an empty picture and sets error. Needs an X display.
Picture pictureOfEditor (Plugin& plugin, std::string& error);
}
