#include "DefaultBundle.h"

namespace
{
constexpr auto bundleName = "QUELOR.vst3";
}

juce::File defaultBundle (const juce::File& executable, const juce::File& home, const juce::Array<juce::File>& systemFolders)
{
    const auto folder = executable.getParentDirectory();
    const auto userBundle = home.getChildFile (".vst3").getChildFile (bundleName);

    // The build tree's bundle is named relative to the tool's place in it, so
    // that no path of the machine it was built on ends up in the binary.
    juce::Array<juce::File> candidates { folder.getChildFile (QUELOR_BUILT_BUNDLE_FROM_TOOL),
                                         folder.getChildFile (bundleName),
                                         userBundle,
                                         folder.getSiblingFile ("lib").getChildFile ("vst3").getChildFile (bundleName) };
    for (const auto& system : systemFolders)
        candidates.add (system.getChildFile (bundleName));

    for (const auto& candidate : candidates)
        if (candidate.isDirectory())
            return candidate;
    return userBundle;
}

juce::File defaultBundle()
{
    // /proc/self/exe names the program even when it was started through PATH
    // or a symbolic link.
    return defaultBundle (juce::File ("/proc/self/exe").getLinkedTarget(),
                          juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                          { juce::File ("/usr/lib/vst3"), juce::File ("/usr/local/lib/vst3") });
}
