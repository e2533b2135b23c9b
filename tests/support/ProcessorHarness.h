#pragma once

#include "processor/ParameterIds.h"
#include "processor/PlainValue.h"
#include "processor/Quelor.h"

// The parameter values a harness prepares its processor with, so that a test
// starts at them instead of gliding to them from the defaults.
struct HarnessSettings
{
    float strength = 40.0f;
    bool expanse = false;
    bool bypass = false;
};

// Drives one Quelor the way a host does: layout, prepare, parameter changes
// and block-by-block processing of a longer buffer.
struct ProcessorHarness
{
    explicit ProcessorHarness (int channels = 2, double sampleRate = 48000.0, int blockSizeToUse = 512, HarnessSettings settings = {})
        : blockSize (blockSizeToUse)
    {
        set (parameterIds::strength, settings.strength);
        set (parameterIds::expanse, settings.expanse ? 1.0f : 0.0f);
        set (parameterIds::bypass, settings.bypass ? 1.0f : 0.0f);

        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        processor.setBusesLayout (layout);
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    void set (const char* id, float plainValue) { setPlainValue (processor.parameters, id, plainValue); }

    // The block a host would save for a processor with these settings.
    static juce::MemoryBlock stateWith (HarnessSettings settings)
    {
        ProcessorHarness harness (2, 48000.0, 512, settings);
        juce::MemoryBlock block;
        harness.processor.getStateInformation (block);
        return block;
    }

    float get (const char* id) const
    {
        return processor.parameters.getRawParameterValue (id)->load();
    }

    // Processes the buffer in place in blocks of blockSize samples.
    void process (juce::AudioBuffer<float>& buffer, bool throughBypassedCall = false)
    {
        juce::MidiBuffer midi;
        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            const int length = std::min (blockSize, buffer.getNumSamples() - start);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
            if (throughBypassedCall)
                processor.processBlockBypassed (block, midi);
            else
                processor.processBlock (block, midi);
        }
    }

    Quelor processor;
    int blockSize;
};
