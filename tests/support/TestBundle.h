#pragma once

#include <cstdlib>
#include <string>

// The VST3 bundle that the host-level tests load: the one this build made, or
// the one named by the environment variable QUELOR_TEST_BUNDLE, so that the
// same checks can run against an installed copy (the package tests do).
namespace testbundle
{
inline std::string chosenBundle()
{
    const char* chosen = std::getenv ("QUELOR_TEST_BUNDLE");
    return chosen != nullptr ? chosen : "";
}

inline std::string bundlePath()
{
    return chosenBundle().empty() ? QUELOR_VST3_BUNDLE : chosenBundle();
}

#ifdef QUELOR_VST3_BINARY
// The module's shared object, where a VST3 host looks for it in the bundle.
inline std::string binaryPath()
{
    return chosenBundle().empty() ? QUELOR_VST3_BINARY : chosenBundle() + "/Contents/x86_64-linux/QUELOR.so";
}
#endif
}
