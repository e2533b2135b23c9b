/*
 * Numbers URIs from 1 in order of first use and finds them again by number, also through callbacks
 * that get the map as their handle.
 */
#include "UridMap.h"

namespace lv2host
{
LV2_URID UridMap::map (const char* uri)
{
    const auto [where, added] = numbers.emplace (uri, static_cast<LV2_URID> (uris.size() + 1));
    // Pointers to std::map keys stay valid as the map grows.
    if (added)
        uris.push_back (&where->first);
    return where->second;
}

const char* UridMap::unmap (LV2_URID urid) const
{
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1]->c_str() : nullptr;
}

LV2_URID_Map UridMap::mapFeature()
{
    return { this, [] (LV2_URID_Map_Handle handle, const char* uri)
             { return static_cast<UridMap*> (handle)->map (uri); } };
}

LV2_URID_Unmap UridMap::unmapFeature()
{
    return { this, [] (LV2_URID_Unmap_Handle handle, LV2_URID urid)
             { return static_cast<const UridMap*> (handle)->unmap (urid); } };
}
}
