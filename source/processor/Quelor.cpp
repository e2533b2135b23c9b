#include "Quelor.h"

#include "ParameterIds.h"
#include "StateReader.h"
#include "StateSanitiser.h"
#include "editor/Editor.h"

#include <cmath>

namespace
{
const juce::Identifier stateType { "QUELOR" };

// Hosts and upstream plug-ins do send NaN and infinities now and then. One such
// sample would poison the engine's filters until the next prepare, leaving
// the track silent or NaN; treating it as silence recovers at once.
inline float finiteOrZero (float sample) noexcept
{
    return std::isfinite (sample) ? sample : 0.0f;
}
}

Quelor::Quelor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, stateType, createParameterLayout())
{
    strengthValue = parameters.getRawParameterValue (parameterIds::strength);
    expanseValue = parameters.getRawParameterValue (parameterIds::expanse);
    bypassValue = parameters.getRawParameterValue (parameterIds::bypass);
}

Quelor::~Quelor() = default;

const juce::String Quelor::getName() const
{
    return "QUELOR";
}

void Quelor::prepareToPlay (double sampleRate, int)
{
    engine.prepare (sampleRate, targetAmount (bypassValue->load() > 0.5f), targetExpanse (getTotalNumOutputChannels()));
    setLatencySamples (engine.latencySamples());
    startAtNextBlock = true;
}

void Quelor::releaseResources() {}

// The host stopped processing (the VST3 wrapper calls this when processing is
// switched off); when it starts again, often elsewhere in the song, nothing
// of the old place may sound on: no delayed audio, no sub or tone tail. With
// the next block's settings, what follows is what a freshly prepared plug-in
// gives.
void Quelor::reset()
{
    engine.reset();
    startAtNextBlock = true;
}

void Quelor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processBuffer (buffer, bypassValue->load() > 0.5f);
}

void Quelor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processBuffer (buffer, true);
}

// Strength as a fraction, silenced while bypassed; the engine keeps running.
double Quelor::targetAmount (bool bypassed) const noexcept
{
    return bypassed ? 0.0 : static_cast<double> (strengthValue->load()) * 0.01;
}

// Expanse widens the side signal, which a mono bus does not have.
double Quelor::targetExpanse (int channels) const noexcept
{
    return channels >= 2 ? static_cast<double> (expanseValue->load()) : 0.0;
}

void Quelor::processBuffer (juce::AudioBuffer<float>& buffer, bool bypassed)
{
    const juce::ScopedNoDenormals noDenormals;

    const int channels = buffer.getNumChannels();
    const int samples = buffer.getNumSamples();
    // A host may flush with no buffers at all; there is nothing to process then.
    if (channels == 0 || samples == 0)
        return;

    const double amount = targetAmount (bypassed);
    const double expanse = targetExpanse (channels);
    // Settings made between prepare (or reset) and the first block, such as
    // a restored session or a host that sets its parameters only then, are
    // where the sound starts, not where it glides to from the old values.
    if (startAtNextBlock)
    {
        engine.startControlsAt (amount, expanse);
        startAtNextBlock = false;
    }

    float* left = buffer.getWritePointer (0);
    float* right = channels >= 2 ? buffer.getWritePointer (1) : nullptr;

    for (int i = 0; i < samples; ++i)
        left[i] = finiteOrZero (left[i]);
    if (right != nullptr)
        for (int i = 0; i < samples; ++i)
            right[i] = finiteOrZero (right[i]);

    // On a mono bus the engine feeds the one channel to both of its inputs.
    engine.processBlock (left, right, samples, amount, expanse);
}

double Quelor::getTailLengthSeconds() const
{
    return 0.25;
}

bool Quelor::acceptsMidi() const
{
    return false;
}

bool Quelor::producesMidi() const
{
    return false;
}

juce::AudioProcessorParameter* Quelor::getBypassParameter() const
{
    return parameters.getParameter (parameterIds::bypass);
}

juce::AudioProcessorEditor* Quelor::createEditor()
{
    return new Editor (*this);
}

bool Quelor::hasEditor() const
{
    return true;
}

int Quelor::getNumPrograms()
{
    return 1;
}

int Quelor::getCurrentProgram()
{
    return 0;
}

void Quelor::setCurrentProgram (int) {}

const juce::String Quelor::getProgramName (int)
{
    return "Default";
}

void Quelor::changeProgramName (int, const juce::String&) {}

void Quelor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void Quelor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = readStateXml (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (stateType.toString()))
        return;

    sanitiseParameterValues (*xml, parameters);
    parameters.replaceState (juce::ValueTree::fromXml (*xml));
}

bool Quelor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}
