// quelor-render: renders audio files offline through a VST3 plug-in.
#include "AudioFiles.h"
#include "DefaultBundle.h"
#include "EditorSnapshot.h"
#include "OfflineRender.h"
#include "RenderOptions.h"
#include "host/PluginHost.h"

#include <iostream>
#include <unistd.h>

namespace
{
constexpr int usageError = 2;
constexpr int renderError = 1;

int fail (const juce::String& message, int code = renderError)
{
    std::cerr << "quelor-render: " << message << std::endl;
    return code;
}

bool applySettings (juce::AudioProcessor& plugin, const RenderOptions& options, juce::String& error)
{
    const auto setPlain = [&] (const char* name, float normalised)
    {
        auto* parameter = host::parameterNamed (plugin, name);
        if (parameter == nullptr)
        {
            error = juce::String ("the plug-in has no parameter ") + name;
            return false;
        }
        parameter->setValueNotifyingHost (normalised);
        return true;
    };

    if (options.strength && ! setPlain ("Strength", *options.strength / 100.0f))
        return false;
    if (options.expanse && ! setPlain ("Expanse", *options.expanse ? 1.0f : 0.0f))
        return false;
    if (options.bypass)
    {
        auto* bypass = plugin.getBypassParameter();
        if (bypass == nullptr)
        {
            error = "the plug-in has no bypass parameter";
            return false;
        }
        bypass->setValueNotifyingHost (1.0f);
    }
    return true;
}

// A VST3 host delivers parameter changes with the next process call. An empty
// block delivers them without audio; preparing again then starts the plug-in
// at these settings instead of gliding to them from its defaults.
void startAtSettings (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize)
{
    juce::AudioBuffer<float> empty (plugin.getTotalNumInputChannels(), 0);
    juce::MidiBuffer midi;
    plugin.processBlock (empty, midi);
    plugin.releaseResources();
    plugin.prepareToPlay (sampleRate, blockSize);
}

float peakOf (const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        peak = std::max (peak, buffer.getMagnitude (ch, 0, buffer.getNumSamples()));
    return peak;
}

juce::String decibels (float gain)
{
    return gain > 0.0f ? juce::String (juce::Decibels::gainToDecibels (gain), 1) + " dBFS" : juce::String ("-inf dBFS");
}

// Draws a bar on stderr; only used for files long enough to wait for.
struct ProgressBar
{
    void operator() (double fraction)
    {
        const int percent = juce::roundToInt (fraction * 100.0);
        if (percent == lastPercent)
            return;
        lastPercent = percent;
        const int filled = percent / 5;
        std::cerr << "\rrendering [" << std::string (static_cast<size_t> (filled), '#') << std::string (static_cast<size_t> (20 - filled), ' ') << "] " << percent << "%" << std::flush;
    }
    int lastPercent = -1;
};

int snapshot (const RenderOptions& options)
{
    juce::String error;
    auto plugin = host::loadVst3 (options.plugin, 48000.0, options.blockSize, 2, error);
    if (plugin.instance == nullptr)
        return fail (error);
    if (! applySettings (*plugin.instance, options, error) || ! saveEditorSnapshot (*plugin.instance, options.snapshot, options.snapshotWidth, options.snapshotScale, error))
        return fail (error);
    std::cerr << "quelor-render: editor picture -> " << options.snapshot.getFullPathName() << std::endl;
    return 0;
}

int render (const RenderOptions& options)
{
    if (options.input.getFullPathName() == options.output.getFullPathName()
        || (options.output.exists() && options.input.exists() && options.output.getLinkedTarget() == options.input.getLinkedTarget()))
        return fail ("the output must not be the input file");
    if (const auto why = whyNotWritable (options.output, options.bitDepth); why.isNotEmpty())
        return fail (why);
    if (options.output.exists() && ! options.force)
        return fail ("output exists: " + options.output.getFullPathName() + " (use --force to overwrite)");

    juce::String error;
    auto audio = readAudioFile (options.input, error);
    if (! audio)
        return fail (error);
    const int channels = audio->samples.getNumChannels();
    if (channels != 1 && channels != 2)
        return fail ("only mono and stereo files can be rendered; " + options.input.getFileName() + " has " + juce::String (channels) + " channels");

    auto plugin = host::loadVst3 (options.plugin, audio->sampleRate, options.blockSize, channels, error);
    if (plugin.instance == nullptr)
        return fail (error);
    if (! applySettings (*plugin.instance, options, error))
        return fail (error);
    startAtSettings (*plugin.instance, audio->sampleRate, options.blockSize);

    const int tailFrames = options.keepTail ? juce::roundToInt (plugin.instance->getTailLengthSeconds() * audio->sampleRate) : 0;
    const double seconds = audio->samples.getNumSamples() / audio->sampleRate;
    ProgressBar bar;
    std::function<void (double)> progress;
    // A bar only helps a person watching a terminal and a long file.
    if (seconds > 5.0 && isatty (STDERR_FILENO))
        progress = std::ref (bar);

    const auto started = juce::Time::getMillisecondCounterHiRes();
    AudioFile rendered { renderOffline (*plugin.instance, audio->samples, options.blockSize, tailFrames, progress), audio->sampleRate };
    const auto elapsed = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    if (progress)
        std::cerr << std::endl;
    plugin.instance->releaseResources();

    if (! writeAudioFileSafely (options.output, rendered, options.bitDepth, error))
        return fail (error);

    if (options.bitDepth < 32 && peakOf (rendered.samples) > 1.0f)
        std::cerr << "quelor-render: warning: the output peaks above 0 dBFS and is clipped in " << options.bitDepth << "-bit; use --bit-depth 32 to keep it" << std::endl;
    std::cerr << "quelor-render: " << juce::String (seconds, 2) << " s in " << juce::String (elapsed, 2) << " s ("
              << juce::roundToInt (seconds / std::max (elapsed, 1e-6)) << "x real time), peak in " << decibels (peakOf (audio->samples))
              << ", out " << decibels (peakOf (rendered.samples)) << " -> " << options.output.getFullPathName() << std::endl;
    return 0;
}
}

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    const auto options = parseRenderOptions (args, defaultBundle(), error);
    if (! options)
        return fail (error, usageError);
    if (options->help)
    {
        std::cout << renderUsage();
        return 0;
    }

    const juce::ScopedJuceInitialiser_GUI framework;
    int result = 0;
    if (options->rendersAudio())
        result = render (*options);
    if (result == 0 && options->snapshot != juce::File())
        result = snapshot (*options);
    return result;
}
