#include "Quelor.h"

// The framework's plug-in wrapper creates each instance through this entry
// point; it owns the result.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Quelor();
}
