#pragma once

#include "engine/Engine.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in's audio processor: declares the buses, owns the parameter tree and
// the signal engine, runs every block through the engine and keeps the state.
// It does no signal processing of its own.
class Quelor : public juce::AudioProcessor
{
public:
    Quelor();
    ~Quelor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void reset() override;

    // Single precision only; the double-precision forms stay the base's (never
    // called, since double precision is not offered).
    using AudioProcessor::processBlock;
    using AudioProcessor::processBlockBypassed;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Public: the editor's attachments bind to it.
    juce::AudioProcessorValueTreeState parameters;

private:
    void processBuffer (juce::AudioBuffer<float>& buffer, bool bypassed);
    double targetAmount (bool bypassed) const noexcept;
    double targetExpanse (int channels) const noexcept;

    quelor::Engine engine;
    // Set by prepareToPlay and reset: the next block starts the engine's
    // smoothed controls at that block's settings.
    bool startAtNextBlock = false;
    std::atomic<float>* strengthValue = nullptr;
    std::atomic<float>* expanseValue = nullptr;
    std::atomic<float>* bypassValue = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Quelor)
};
