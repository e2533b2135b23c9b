/*
 * Renders one file, from the path checks to the summary line. The input is opened before the
 * plug-in is loaded, because loading needs its sample rate and channel count. The render runs
 * inside the callback given to writeAudioFileSafely: renderOffline works with an OfflineStream
 * whose read and write lambdas fetch input blocks and hand finished ones to the writer. Those
 * lambdas update local peaks and counters by reference, and the warnings and summary are printed
 * from them afterwards.
 */
#include "RenderFile.h"

#include "AudioFiles.h"
#include "Console.h"
#include "OfflineRender.h"
#include "PluginSettings.h"
#include "RawPath.h"
#include "host/PluginHost.h"

#include <cstdlib>
#include <iostream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Whether both names lead to the same file, through links of any kind.
bool sameFile (const std::string& a, const std::string& b)
{
    // Equal names count as the same file even when nothing exists there.
    if (a == b)
        return true;
    struct stat first
    {
    }, second {};
    // Device and inode together identify a file, which also catches hard links. An output that
    // does not exist yet fails stat and so counts as different.
    return ::stat (a.c_str(), &first) == 0 && ::stat (b.c_str(), &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// What a file that is not a regular one is, for the line that refuses it.
const char* kindOf (mode_t mode)
{
    return S_ISDIR (mode) ? "a folder" : S_ISCHR (mode) ? "a character device"
                                     : S_ISBLK (mode)   ? "a block device"
                                     : S_ISFIFO (mode)  ? "a named pipe (fifo)"
                                     : S_ISSOCK (mode)  ? "a socket"
                                                        : "not a regular file";
}

// Where the output goes: the path itself, or for a link to a file the file it
// leads to, which is replaced and the link kept. Sets error for an output that
// cannot be replaced by a file.
std::optional<std::string> outputTarget (const std::string& path, bool force, juce::String& error)
{
    const auto name = rawpath::shown (path);
    struct stat link
    {
    }, target {};
    // lstat looks at the link itself, so a dangling link gets past this test and is refused by the
    // stat below. With nothing at the path there is nothing to replace.
    if (::lstat (path.c_str(), &link) != 0)
        return path;
    if (::stat (path.c_str(), &target) != 0)
    {
        error = "output is a link that leads nowhere: " + name;
        return std::nullopt;
    }
    // Tested before force, so --force cannot turn a folder or a device into an output.
    if (! S_ISREG (target.st_mode))
    {
        error = "output is " + juce::String (kindOf (target.st_mode)) + ", not a file: " + name;
        return std::nullopt;
    }
    if (! force)
    {
        error = "output exists: " + name + " (use --force to overwrite)";
        return std::nullopt;
    }
    // Renaming a file onto a link would replace the link, so the path it leads to is returned
    // instead. realpath allocates that string with malloc, hence the free.
    if (S_ISLNK (link.st_mode))
    {
        char* resolved = ::realpath (path.c_str(), nullptr);
        if (resolved == nullptr)
            return path;
        std::string file (resolved);
        std::free (resolved);
        return file;
    }
    return path;
}

float peakOf (const juce::AudioBuffer<float>& buffer, int start, int count)
{
    float peak = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        peak = std::max (peak, buffer.getMagnitude (ch, start, count));
    return peak;
}

// The samples an integer format cannot hold, which its writer clips to full scale.
juce::int64 countClipped (const juce::AudioBuffer<float>& buffer, int start, int count)
{
    juce::int64 clipped = 0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const auto* channel = buffer.getReadPointer (ch, start);
        // Counts samples, not frames: 1.2 in both channels at once adds two. Exactly 1.0 or -1.0
        // is not counted.
        clipped += std::count_if (channel, channel + count, [] (float sample)
                                  { return std::abs (sample) > 1.0f; });
    }
    return clipped;
}

juce::String decibels (float gain)
{
    // A gain of 0 has no finite level; gainToDecibels would give its floor of -100 dB. A gain of
    // 0.5 shows as -6.0 dBFS.
    return gain > 0.0f ? juce::String (juce::Decibels::gainToDecibels (gain), 1) + " dBFS" : juce::String ("-inf dBFS");
}

// Draws a bar on stderr; only used for files long enough to wait for.
struct ProgressBar
{
    // Redraws when the whole percentage changes, however often it is called. The fraction must
    // stay within 0 to 1: 0.47 draws 9 marks and 11 spaces, but more than 20 marks would make the
    // count of spaces negative before its cast to size_t.
    void operator() (double fraction)
    {
        const int percent = juce::roundToInt (fraction * 100.0);
        if (percent == lastPercent)
            return;
        lastPercent = percent;
        const int filled = percent / 5;
        std::cerr << "\rrendering [" << std::string (static_cast<size_t> (filled), '#') << std::string (static_cast<size_t> (20 - filled), ' ') << "] " << percent << "%" << std::flush;
    }
    // No percentage equals -1, so the first call draws even at 0%.
    int lastPercent = -1;
};
}

juce::int64 silenceNonFinite (juce::AudioBuffer<float>& samples, int frames)
{
    juce::int64 count = 0;
    for (int ch = 0; ch < samples.getNumChannels(); ++ch)
    {
        auto* channel = samples.getWritePointer (ch);
        // The caller keeps frames within the buffer's length. Each channel is counted separately,
        // so a stereo frame with NaN on both sides adds two.
        for (int i = 0; i < frames; ++i)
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
    // Comes before the overwrite check, so --force does not allow rendering a file onto itself.
    if (sameFile (options.input, options.output))
        return console::fail ("the output must not be the input file");
    juce::String error, damage;
    const auto output = outputTarget (options.output, options.force, error);
    if (! output)
        return console::fail (error);
    if (const auto why = whyNotWritable (options.output, options.bitDepth); why.isNotEmpty())
        return console::fail (why);

    const auto input = openAudioFile (options.input, options.salvage, error, damage);
    if (input == nullptr)
        return console::fail (error);
    const int channels = input->channels();
    const double sampleRate = input->sampleRate();
    if (channels != 1 && channels != 2)
        return console::fail ("only mono and stereo files can be rendered; " + rawpath::shown (rawpath::fileName (options.input)) + " has " + juce::String (channels) + " channels");

    auto plugin = host::loadVst3 (options.plugin, sampleRate, options.blockSize, channels, error);
    if (plugin.instance == nullptr)
        return console::fail (error);
    if (! applySettings (*plugin.instance, options, error))
        return console::fail (error);
    startAtSettings (*plugin.instance, sampleRate, options.blockSize);

    // Held back until the plug-in is loaded and set, so a failure up to here prints its error line
    // alone.
    if (damage.isNotEmpty())
        console::warn (damage);

    // With --keep-tail the output grows by the plug-in's tail: 0.5 s at 48000 Hz adds 24000
    // frames. The length check below must include them.
    const auto tailFrames = options.keepTail ? juce::roundToInt (plugin.instance->getTailLengthSeconds() * sampleRate) : 0;
    if (const auto why = whyTooLong (*output, channels, input->frames() + tailFrames, options.bitDepth); why.isNotEmpty())
        return console::fail (why);
    const double seconds = static_cast<double> (input->frames()) / sampleRate;
    // Handed over by std::ref, so lastPercent lives in this one object; it must outlive the
    // render.
    ProgressBar bar;
    OfflineStream stream { channels, input->frames(), options.blockSize, tailFrames, {}, {}, {} };
    // A bar only helps a person watching a terminal and a long file.
    if (seconds > 5.0 && isatty (STDERR_FILENO))
        stream.progress = std::ref (bar);

    juce::int64 nonFinite = 0, clipped = 0;
    float inputPeak = 0.0f, outputPeak = 0.0f;
    bool readFailed = false;
    stream.read = [&] (juce::AudioBuffer<float>& block, int count)
    {
        // Records the failure and returns false in one step. The flag later selects the message
        // that blames the input, not the output.
        if (! input->read (block, count))
            return ! (readFailed = true);
        // Silence in their place keeps the peak figures meaningful and any plug-in away from them.
        nonFinite += silenceNonFinite (block, count);
        inputPeak = std::max (inputPeak, peakOf (block, 0, count));
        return true;
    };

    // Starts after the plug-in is loaded, so the reported speed covers reading, processing and
    // writing.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const bool written = writeAudioFileSafely (
        *output,
        sampleRate,
        channels,
        options.bitDepth,
        [&] (juce::AudioFormatWriter& writer)
        {
            // Set here because the writer exists only within this callback. Peak and clipping are
            // measured on the float samples before the writer converts them.
            stream.write = [&] (const juce::AudioBuffer<float>& block, int start, int count)
            {
                outputPeak = std::max (outputPeak, peakOf (block, start, count));
                clipped += countClipped (block, start, count);
                return writer.writeFromAudioSampleBuffer (block, start, count);
            };
            return renderOffline (*plugin.instance, stream);
        },
        error);
    const auto elapsed = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    // The bar leaves the cursor on its own line; this ends that line before any message follows.
    if (stream.progress)
        std::cerr << std::endl;
    // Placed before the check of the result, so a failed render releases the plug-in too.
    plugin.instance->releaseResources();

    if (! written)
        return console::fail (readFailed ? "reading " + rawpath::shown (options.input) + " failed" : error);

    if (nonFinite > 0)
        console::warn (withThousands (nonFinite) + " NaN or infinite input samples were treated as silence");
    // 32-bit output keeps values beyond full scale, so the warning is for the lower depths.
    if (options.bitDepth < 32 && clipped > 0)
        console::warn ("the output peaks above 0 dBFS and " + withThousands (clipped) + (clipped == 1 ? " sample is" : " samples are") + " clipped in " + juce::String (options.bitDepth) + "-bit; use --bit-depth 32 to keep it");
    // The lower bound on the elapsed time avoids a division by zero. 60 s rendered in 1.5 s reads
    // as 40x.
    console::say (juce::String (seconds, 2) + " s in " + juce::String (elapsed, 2) + " s (" + juce::String (juce::roundToInt (seconds / std::max (elapsed, 1e-6)))
                  + "x real time), peak in " + decibels (inputPeak) + ", out " + decibels (outputPeak) + " -> " + rawpath::shown (options.output));
    return 0;
}
