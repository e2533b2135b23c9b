// libFuzzer target: arbitrary bytes handed to setStateInformation, as a
// corrupt project or a hostile host could. Aborts if a parameter changes on a
// block that is not a readable QUELOR state, if a value leaves its range, or
// if processing afterwards yields a non-finite sample.
#include "processor/ParameterIds.h"
#include "processor/Quelor.h"
#include "processor/StateReader.h"

#include "engine/ExactlyEqual.h"

#include <cstdlib>

namespace
{
struct Fixture
{
    Fixture()
    {
        processor.setRateAndBufferSizeDetails (48000.0, 64);
        processor.prepareToPlay (48000.0, 64);
    }

    juce::ScopedJuceInitialiser_GUI framework;
    Quelor processor;
    juce::AudioBuffer<float> buffer { 2, 64 };
    juce::MidiBuffer midi;
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

float raw (Quelor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

void check (bool condition)
{
    if (! condition)
        std::abort();
}
}

// libFuzzer's entry point, declared first as every function with external linkage is.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& f = fixture();
    auto& processor = f.processor;
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (0.5f);
    const float before[] = { raw (processor, parameterIds::strength), raw (processor, parameterIds::expanse), raw (processor, parameterIds::bypass) };

    const auto length = static_cast<int> (std::min<size_t> (size, largestStateBytes + 1));
    processor.setStateInformation (data, length);

    const auto xml = readStateXml (data, length);
    const float after[] = { raw (processor, parameterIds::strength), raw (processor, parameterIds::expanse), raw (processor, parameterIds::bypass) };
    if (xml == nullptr || ! xml->hasTagName ("QUELOR"))
        for (int i = 0; i < 3; ++i)
            check (quelor::exactlyEqual (after[i], before[i]));

    check (std::isfinite (after[0]) && after[0] >= 0.0f && after[0] <= 100.0f);
    check (after[1] == 0.0f || after[1] == 1.0f);
    check (after[2] == 0.0f || after[2] == 1.0f);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            f.buffer.setSample (ch, i, std::sin (0.1f * static_cast<float> (i + ch)));
    processor.processBlock (f.buffer, f.midi);
    for (int ch = 0; ch < 2; ++ch)
        check (std::isfinite (f.buffer.getMagnitude (ch, 0, 64)));
    return 0;
}
