#include "RenderOptions.h"

#include "RawPath.h"

namespace
{
// Reads a whole number in [lowest, highest] or explains why not.
std::optional<int> parseInt (const juce::String& option, const juce::String& text, int lowest, int highest, juce::String& error)
{
    if (! text.containsOnly ("0123456789") || text.isEmpty() || text.length() > 9)
    {
        error = option + " needs a whole number, not '" + text + "'";
        return std::nullopt;
    }
    const int value = text.getIntValue();
    if (value < lowest || value > highest)
    {
        error = option + " must be between " + juce::String (lowest) + " and " + juce::String (highest) + ", not " + text;
        return std::nullopt;
    }
    return value;
}

// Reads a decimal number (digits and at most one point) in [lowest, highest],
// or says what the option takes.
std::optional<double> parseDecimal (const juce::String& text, double lowest, double highest)
{
    const auto number = text.trim();
    if (! number.containsOnly ("0123456789.") || number.isEmpty() || number.indexOfChar ('.') != number.lastIndexOfChar ('.'))
        return std::nullopt;
    const double value = number.getDoubleValue();
    if (value < lowest || value > highest)
        return std::nullopt;
    return value;
}

std::optional<bool> parseSwitch (const juce::String& option, const juce::String& text, juce::String& error)
{
    if (text == "on" || text == "1" || text == "true")
        return true;
    if (text == "off" || text == "0" || text == "false")
        return false;
    error = option + " takes on or off, not '" + text + "'";
    return std::nullopt;
}
}

std::optional<RenderOptions> parseRenderArguments (const std::vector<std::string>& rawArgs, const juce::File& defaultPlugin, juce::String& error)
{
    RenderOptions options;
    options.plugin = defaultPlugin;
    std::vector<std::string> positional;

    bool optionsEnded = false;
    for (size_t i = 0; i < rawArgs.size(); ++i)
    {
        const auto arg = juce::String::fromUTF8 (rawArgs[i].c_str());
        const auto needsValue = [&]() -> std::optional<juce::String>
        {
            if (i + 1 >= rawArgs.size())
            {
                error = arg + " needs a value";
                return std::nullopt;
            }
            return juce::String::fromUTF8 (rawArgs[++i].c_str());
        };

        if (optionsEnded || ! (rawArgs[i].size() > 1 && rawArgs[i].front() == '-'))
        {
            positional.push_back (rawpath::absolute (rawArgs[i]));
            continue;
        }
        if (arg == "--")
        {
            optionsEnded = true;
            continue;
        }

        if (arg == "--help" || arg == "-h")
        {
            options.help = true;
            return options;
        }
        if (arg == "--bypass")
            options.bypass = true;
        else if (arg == "--force")
            options.force = true;
        else if (arg == "--keep-tail")
            options.keepTail = true;
        else if (arg == "--salvage")
            options.salvage = true;
        else if (arg == "--plugin" || arg == "--strength" || arg == "--expanse" || arg == "--block"
                 || arg == "--bit-depth" || arg == "--snapshot" || arg == "--width" || arg == "--out-dir"
                 || arg == "--format" || arg == "--jobs" || arg == "--scale")
        {
            const auto value = needsValue();
            if (! value)
                return std::nullopt;

            if (arg == "--plugin")
                options.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (*value);
            else if (arg == "--snapshot")
                options.snapshot = juce::File::getCurrentWorkingDirectory().getChildFile (*value);
            else if (arg == "--out-dir")
                options.outDir = rawpath::absolute (rawArgs[i]);
            else if (arg == "--format")
            {
                if (! juce::StringArray { "wav", "aiff", "flac" }.contains (*value))
                {
                    error = "--format takes wav, aiff or flac, not '" + *value + "'";
                    return std::nullopt;
                }
                options.format = *value;
            }
            else if (arg == "--strength")
            {
                const auto strength = parseDecimal (*value, 0.0, 100.0);
                if (! strength)
                {
                    error = "--strength must be a number from 0 to 100, not '" + *value + "'";
                    return std::nullopt;
                }
                options.strength = static_cast<float> (*strength);
            }
            else if (arg == "--scale")
            {
                const auto scale = parseDecimal (*value, 1.0, 4.0);
                if (! scale)
                {
                    error = "--scale must be a display scale from 1 to 4, not '" + *value + "'";
                    return std::nullopt;
                }
                options.snapshotScale = *scale;
            }
            else if (arg == "--expanse")
            {
                if (! (options.expanse = parseSwitch (arg, *value, error)))
                    return std::nullopt;
            }
            else
            {
                const auto [lowest, highest] = arg == "--block" ? std::pair { 1, 65536 } : arg == "--width" ? std::pair { 64, 4096 }
                                                                                       : arg == "--jobs"    ? std::pair { 1, 256 }
                                                                                                            : std::pair { 16, 32 };
                const auto number = parseInt (arg, *value, lowest, highest, error);
                if (! number)
                    return std::nullopt;
                if (arg == "--block")
                    options.blockSize = *number;
                else if (arg == "--jobs")
                    options.jobs = *number;
                else if (arg == "--width")
                    options.snapshotWidth = *number;
                else if (*number != 16 && *number != 24 && *number != 32)
                {
                    error = "--bit-depth must be 16, 24 or 32, not " + *value;
                    return std::nullopt;
                }
                else
                    options.bitDepth = *number;
            }
        }
        else
        {
            error = "unknown option " + rawpath::shown (rawArgs[i]) + " (see --help; -- before a file name that starts with -)";
            return std::nullopt;
        }
    }

    if (options.isBatch())
    {
        if (positional.empty())
        {
            error = "--out-dir needs at least one input file";
            return std::nullopt;
        }
        options.inputs = positional;
    }
    else if (options.format.isNotEmpty() || options.jobs != 0)
    {
        error = "--format and --jobs go with --out-dir";
        return std::nullopt;
    }
    else if (positional.size() == 2)
    {
        options.input = positional[0];
        options.output = positional[1];
    }
    else if (! (positional.empty() && options.snapshot != juce::File()))
    {
        error = positional.size() > 2 ? "too many file names: give one input and one output"
                                      : "give an input file and an output file (see --help)";
        return std::nullopt;
    }
    return options;
}

std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args, const juce::File& defaultPlugin, juce::String& error)
{
    std::vector<std::string> bytes;
    for (const auto& arg : args)
        bytes.push_back (arg.toStdString());
    return parseRenderArguments (bytes, defaultPlugin, error);
}

juce::String renderUsage()
{
    return R"(Usage: quelor-render IN OUT [options]
   or: quelor-render --out-dir DIR IN... [--format wav|aiff|flac] [--jobs N] [options]
   or: quelor-render --snapshot PICTURE.png [--width W] [--scale S] [--plugin PATH]

Renders an audio file offline through a VST3 plug-in (by default QUELOR.vst3:
the freshly built one, else one beside the tool, in ~/.vst3 or in the system
VST3 folder), at the file's own sample rate. Mono files are processed as
mono, stereo as stereo; other channel counts are refused. The plug-in's latency
is compensated: the output is aligned with the input and has the same length.
The file is read, rendered and written in blocks, so any length takes the same
memory. The output is written to a temporary file beside it and renamed on success.
A file that holds less audio than its header declares is refused.

Options:
  --plugin PATH      the VST3 bundle to load
  --strength S       Strength in percent, 0 to 100 (default: the plug-in's, 40)
  --expanse on|off   the Expanse switch (default off)
  --bypass           render with the host's bypass on
  --block N          block size in samples, 1 to 65536 (default 512)
  --bit-depth D      16 or 24 (integer PCM) or 32 (float, WAV only); default 24
  --keep-tail        append the plug-in's tail (0.25 s for QUELOR) to the output
  --force            overwrite OUT if it exists
  --salvage          render what a damaged input holds (cut short, or with an
                     unfinished header) instead of refusing it, with a warning
  --out-dir DIR      render every IN into DIR under its own name
  --format F         in a batch, write wav, aiff or flac (default: each input's
                     own, or wav for one that is not among these)
  --jobs N           in a batch, render N files at once (default: one per core)
  --snapshot FILE    write a PNG picture of the plug-in's editor
  --width W          scale the snapshot to W pixels wide (64 to 4096)
  --scale S          open the snapshot's window at display scale S, 1 to 4
                     (1.5 or 2 as on a high-density screen; default 1)
  --help             this text

Input: WAV (WAVE_FORMAT_EXTENSIBLE too), RF64, Wave64, AIFF, AIFF-C or FLAC,
recognised by its content whatever its name, with 8 to 32-bit integer, 32 or
64-bit float, mu-law or A-law samples. Output format follows OUT's extension:
.wav, .aif, .aiff or .flac (FLAC holds 16 or 24 bits). A WAV output past 4 GiB
is written as RF64; an AIFF output holds at most 2 GiB.
SIGINT (Ctrl-C), SIGTERM and SIGHUP stop the render or the batch and remove
its unfinished files (hidden, named .NAME.partial).
Exit codes: 0 success, 1 the render failed (nothing is left behind; in a batch:
any file failed), 2 bad usage, 128 + N stopped by signal N.
)";
}
