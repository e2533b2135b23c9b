#pragma once

// The parameters' IDs, written out once. They are what saved sessions and host
// automation refer to, so they never change with the names a host shows:
// renaming "Strength" must not rename "strength".
namespace parameterIds
{
inline constexpr const char* strength = "strength";
inline constexpr const char* expanse = "expanse";
inline constexpr const char* bypass = "bypass";

// The version hint every ID carries (hosts keep automation across versions).
inline constexpr int versionHint = 1;
}
