#pragma once

#include <juce_core/juce_core.h>

// The QUELOR.vst3 that quelor-render loads when no --plugin is given, looked
// for in this order:
//   1. the build tree's bundle, when the tool runs from that build tree;
//   2. a bundle beside the tool (an unpacked archive);
//   3. the user's own VST3 folder, home/.vst3;
//   4. the VST3 folder of the prefix the tool is installed under
//      (/usr/bin/quelor-render looks in /usr/lib/vst3);
//   5. the system's VST3 folders, in the order given.
// The first that exists wins; when none does, the user's folder is returned,
// so that the error names the place a user would install to.
juce::File defaultBundle (const juce::File& executable, const juce::File& home, const juce::Array<juce::File>& systemFolders);

// The same for this process: the tool's own file, the user's home folder and
// the system folders that VST3 hosts on Linux scan.
juce::File defaultBundle();
