#include "ParameterIds.h"
#include "Quelor.h"

// Strength, then the two switches: the order in which hosts list them. The IDs
// carry version hint 1 so that hosts keep their automation if parameters are
// ever added.
juce::AudioProcessorValueTreeState::ParameterLayout Quelor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { parameterIds::strength, parameterIds::versionHint },
        "Strength",
        juce::NormalisableRange<float> (0.0f, 100.0f, 0.01f, 1.0f, false),
        40.0f,
        juce::AudioParameterFloatAttributes().withLabel ("%")));

    layout.add (std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID { parameterIds::expanse, parameterIds::versionHint },
        "Expanse",
        false));

    layout.add (std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID { parameterIds::bypass, parameterIds::versionHint },
        "Bypass",
        false));

    return layout;
}
