#pragma once

#include <lv2/urid/urid.h>

#include <map>
#include <string>
#include <vector>

// The host's URID map and unmap: each URI gets the next number, for as long as
// the map lives.
namespace lv2host
{
class UridMap
{
public:
    LV2_URID map (const char* uri);
    const char* unmap (LV2_URID urid) const;

    // The features handed to the plug-in; they refer to this map.
    LV2_URID_Map mapFeature();
    LV2_URID_Unmap unmapFeature();

private:
    std::map<std::string, LV2_URID> numbers;
    std::vector<const std::string*> uris; // uris[n - 1] is the URI numbered n
};
}
