/*
 * Takes one audio file from disk, through the plug-in, to a new file. The cheap refusals come
 * first, then reading, loading, settings, rendering and writing, and a step that fails ends the
 * run with one error line. The samples are cleaned in place before rendering, so the plug-in and
 * the input's peak figure see the same data. The sample rate read from the file is used to load
 * and restart the plug-in and to write the result.
 */
#include "RenderFile.h"

#include "AudioFiles.h"
#include "Console.h"
#include "OfflineRender.h"
#include "PluginSettings.h"
#include "host/PluginHost.h"

#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Whether both names lead to the same file, through links of any kind.
bool sameFile (const juce::File& a, const juce::File& b)
{
    // Equal paths match even when nothing exists there yet; otherwise device and inode numbers
    // decide. An output that does not exist fails stat and so counts as a different file.
    if (a.getFullPathName() == b.getFullPathName())
        return true;
    struct stat first
    {
    }, second {};
    return ::stat (a.getFullPathName().toRawUTF8(), &first) == 0 && ::stat (b.getFullPathName().toRawUTF8(), &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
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
    // Zero gain has no logarithm, so it gets its own text; a gain of 1 prints as 0.0 dBFS.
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
        // Each mark stands for 5 percent: 47 gives 9 marks and 11 spaces. The fraction must not
        // pass 1, or the count of spaces could go negative.
        const int filled = percent / 5;
        std::cerr << "\rrendering [" << std::string (static_cast<size_t> (filled), '#') << std::string (static_cast<size_t> (20 - filled), ' ') << "] " << percent << "%" << std::flush;
    }
    // No percentage drawn equals -1, so the first call draws even at 0.
    int lastPercent = -1;
};
}

juce::int64 silenceNonFinite (juce::AudioBuffer<float>& samples)
{
    // Counts samples, not frames: a stereo frame with both channels bad adds 2.
    juce::int64 count = 0;
    for (int ch = 0; ch < samples.getNumChannels(); ++ch)
    {
        auto* channel = samples.getWritePointer (ch);
        for (int i = 0; i < samples.getNumSamples(); ++i)
            if (! std::isfinite (channel[i]))
            {
                channel[i] = 0.0f;
                ++count;
            }
    }
    return count;
}

int renderFile (const RenderOptions& options)
{
    if (sameFile (options.input, options.output))
        return console::fail ("the output must not be the input file");
    if (const auto why = whyNotWritable (options.output, options.bitDepth); why.isNotEmpty())
        return console::fail (why);
    if (options.output.exists() && ! options.force)
        return console::fail ("output exists: " + options.output.getFullPathName() + " (use --force to overwrite)");

    juce::String error, damage;
    auto audio = readAudioFile (options.input, options.salvage, error, damage);
    if (! audio)
        return console::fail (error);
    const int channels = audio->samples.getNumChannels();
    if (channels != 1 && channels != 2)
        return console::fail ("only mono and stereo files can be rendered; " + options.input.getFileName() + " has " + juce::String (channels) + " channels");

    auto plugin = host::loadVst3 (options.plugin, audio->sampleRate, options.blockSize, channels, error);
    if (plugin.instance == nullptr)
        return console::fail (error);
    if (! applySettings (*plugin.instance, options, error))
        return console::fail (error);
    startAtSettings (*plugin.instance, audio->sampleRate, options.blockSize);

    // Held back until file and plug-in are ready, so that an earlier failure prints just its
    // error.
    if (damage.isNotEmpty())
        console::warn (damage);
    // Silence in their place keeps the peak figures meaningful and any plug-in away from them.
    if (const auto nonFinite = silenceNonFinite (audio->samples); nonFinite > 0)
        console::warn (withThousands (nonFinite) + " NaN or infinite input samples were treated as silence");

    // A tail of 0.25 s at 48000 Hz gives 12000 frames.
    const int tailFrames = options.keepTail ? juce::roundToInt (plugin.instance->getTailLengthSeconds() * audio->sampleRate) : 0;
    const double seconds = audio->samples.getNumSamples() / audio->sampleRate;
    // Passed on by reference, so it must outlive the render call and keeps lastPercent between
    // blocks.
    ProgressBar bar;
    std::function<void (double)> progress;
    // A bar only helps a person watching a terminal and a long file.
    if (seconds > 5.0 && isatty (STDERR_FILENO))
        progress = std::ref (bar);

    const auto started = juce::Time::getMillisecondCounterHiRes();
    AudioFile rendered { renderOffline (*plugin.instance, audio->samples, options.blockSize, tailFrames, progress), audio->sampleRate };
    const auto elapsed = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    // Ends the line the bar kept redrawing, so the next message starts on its own.
    if (progress)
        std::cerr << std::endl;
    plugin.instance->releaseResources();

    if (! writeAudioFileSafely (options.output, rendered, options.bitDepth, error))
        return console::fail (error);

    if (options.bitDepth < 32 && peakOf (rendered.samples) > 1.0f)
        console::warn ("the output peaks above 0 dBFS and is clipped in " + juce::String (options.bitDepth) + "-bit; use --bit-depth 32 to keep it");
    // 10 s rendered in 0.5 s reads as 20x; the floor of 1e-6 avoids dividing by zero.
    console::say (juce::String (seconds, 2) + " s in " + juce::String (elapsed, 2) + " s (" + juce::String (juce::roundToInt (seconds / std::max (elapsed, 1e-6)))
                  + "x real time), peak in " + decibels (peakOf (audio->samples)) + ", out " + decibels (peakOf (rendered.samples)) + " -> " + options.output.getFullPathName());
    return 0;
}
