/*
 * Turns the command line into a RenderOptions in three stages. The option table's defaults are
 * applied first, then the arguments are walked from left to right, with options applied through
 * the same table and everything else collected as file names. Only then is the combination
 * checked, so options and file names may come in any order. Both parsing functions end in
 * parseRenderArguments, which works on bytes.
 */
#include "RenderOptions.h"

#include "OptionTable.h"
#include "RawPath.h"

std::optional<RenderOptions> parseRenderArguments (const std::vector<std::string>& rawArgs, const juce::File& defaultPlugin, juce::String& error)
{
    RenderOptions options;
    options.plugin = defaultPlugin;
    std::vector<std::string> positional;

    // An option without a default in the table leaves its field as the struct initialises it,
    // which keeps strength and expanse absent until the user sets them.
    for (const auto& option : optionTable())
        if (! option.defaultValue.empty())
            option.apply (options, option.defaultValue);

    bool optionsEnded = false;
    for (size_t i = 0; i < rawArgs.size(); ++i)
    {
        const auto& arg = rawArgs[i];
        // A lone "-" is too short to be an option and counts as a file name, as does everything
        // after "--".
        if (optionsEnded || ! (arg.size() > 1 && arg.front() == '-'))
        {
            positional.push_back (rawpath::absolute (arg));
            continue;
        }
        if (arg == "--")
        {
            optionsEnded = true;
            continue;
        }

        const auto* option = findOption (arg == "-h" ? "--help" : arg);
        if (option == nullptr)
        {
            error = "unknown option " + rawpath::shown (arg) + " (see --help; -- before a file name that starts with -)";
            return std::nullopt;
        }
        // A non-empty value entry in the table marks an option that takes one.
        if (! option->value.empty() && i + 1 >= rawArgs.size())
        {
            error = rawpath::shown (arg) + " needs a value";
            return std::nullopt;
        }
        // The next argument is consumed as the value even if it starts with '-', so "--strength
        // -5" hands "-5" to apply, which judges it. An empty string from apply means success.
        if (error = option->apply (options, option->value.empty() ? std::string() : rawArgs[++i]); error.isNotEmpty())
            return std::nullopt;
        // Returns at once, so --help needs no file names and hides mistakes after it; an unknown
        // option before it is still an error.
        if (options.help)
            return options;
    }

    // In a batch every file name is an input, so two names are not taken as an input and an
    // output.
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
        // Reached with one name, with three or more, or with none and no snapshot. A snapshot
        // without names passes, leaving input and output empty so that rendersAudio is false.
        error = positional.size() > 2 ? "too many file names: give one input and one output"
                                      : "give an input file and an output file (see --help)";
        return std::nullopt;
    }
    return options;
}

std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args, const juce::File& defaultPlugin, juce::String& error)
{
    std::vector<std::string> bytes;
    // toStdString gives UTF-8, so these arguments take the same path as raw ones.
    for (const auto& arg : args)
        bytes.push_back (arg.toStdString());
    return parseRenderArguments (bytes, defaultPlugin, error);
}

juce::String renderUsage()
{
    // The formats, limits and exit codes here are fixed text: a change to them in the code must be
    // repeated by hand.
    return juce::String::fromUTF8 ((R"(Usage: quelor-render IN OUT [options]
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
)" + optionsHelp()
                                    + R"(
Input: WAV (WAVE_FORMAT_EXTENSIBLE too), RF64, Wave64, AIFF, AIFF-C or FLAC,
recognised by its content whatever its name, with 8 to 32-bit integer, 32 or
64-bit float, mu-law or A-law samples. Output format follows OUT's extension:
.wav, .aif, .aiff or .flac (FLAC holds 16 or 24 bits). A WAV output past 4 GiB
is written as RF64; an AIFF output holds at most 2 GiB.
SIGINT (Ctrl-C), SIGTERM and SIGHUP stop the render or the batch and remove
its unfinished files (hidden, named .NAME.partial).
Exit codes: 0 success, 1 the render failed (nothing is left behind; in a batch:
any file failed), 2 bad usage, 128 + N stopped by signal N.
)")
                                       .c_str());
}
