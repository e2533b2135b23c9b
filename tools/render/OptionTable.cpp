/*
 * Holds the command line's options as one table, from which parsing, the help text and the
 * arguments of batch jobs are all derived. Small factory functions build the entries, each pairing
 * a parser that stores into a RenderOptions member with, where needed, a function that turns the
 * member back into text. The parser reports a bad value as a returned message and leaves the
 * options unchanged in that case. The table is built on first use and not altered afterwards, and
 * its order is the order of both the help and the job arguments.
 */
#include "OptionTable.h"

#include "RawPath.h"

#include <sstream>

namespace
{
using Member = std::function<void (RenderOptions&, double)>;

juce::String text (const std::string& value)
{
    // The arguments arrive as raw bytes; they are read as UTF-8 here for checks and messages.
    return juce::String::fromUTF8 (value.c_str());
}

// A switch: set when given.
OptionSpec switchOption (std::string name, std::string help, bool RenderOptions::*member, bool passedToJobs)
{
    // A switch that is not set yields nullopt, so jobArguments leaves it out; one that is set
    // yields an empty string, which is different from no value.
    return { std::move (name), {}, std::move (help), {}, {}, {}, passedToJobs, [member] (RenderOptions& options, const std::string&)
             {
                 options.*member = true;
                 return juce::String(); },
             [member] (const RenderOptions& options)
             { return options.*member ? std::optional<std::string> (std::string()) : std::nullopt; } };
}

// A whole number in [lowest, highest]; allowed (if not empty) lists the only values taken.
OptionSpec wholeNumber (std::string name, std::string value, std::string help, int lowest, int highest, std::vector<int> allowed, std::string defaultValue, int RenderOptions::*member, bool passedToJobs)
{
    std::string range;
    // With a list of allowed values the range stays empty, so the help shows only the choices its
    // text names.
    if (allowed.empty())
        range = std::to_string (lowest) + " to " + std::to_string (highest);
    // Copied before name is moved from in the next statement; the parser keeps this copy for its
    // messages.
    const auto option = juce::String (name);
    return { std::move (name), std::move (value), std::move (help), std::move (range), std::move (defaultValue), {}, passedToJobs, [=] (RenderOptions& options, const std::string& given)
             {
                 const auto number = text (given);
                 // At most nine digits always fit in an int, so the conversion below cannot
                 // overflow. The empty text needs its own test because containsOnly accepts it.
                 // Signs are refused, as they are not digits.
                 if (! number.containsOnly ("0123456789") || number.isEmpty() || number.length() > 9)
                     return option + " needs a whole number, not '" + number + "'";
                 const int parsed = number.getIntValue();
                 if (! allowed.empty() && std::find (allowed.begin(), allowed.end(), parsed) == allowed.end())
                 {
                     juce::StringArray choices;
                     for (const auto choice : allowed)
                         choices.add (juce::String (choice));
                     // Turns the last comma into "or": 16, 24, 32 becomes "16, 24 or 32", so a
                     // depth of 20 gives "--bit-depth must be 16, 24 or 32, not 20".
                     return option + " must be " + choices.joinIntoString (", ").replace (", " + choices[choices.size() - 1], " or " + choices[choices.size() - 1]) + ", not " + number;
                 }
                 if (parsed < lowest || parsed > highest)
                     return option + " must be between " + juce::String (lowest) + " and " + juce::String (highest) + ", not " + number;
                 // Reached only when every check has passed, so a refused value leaves the member
                 // as it was.
                 options.*member = parsed;
                 return juce::String(); },
             [member] (const RenderOptions& options)
             { return std::optional<std::string> (std::to_string (options.*member)); } };
}

// A decimal number (digits and at most one point) in [lowest, highest];
// refused with "NAME must be WHAT, not 'TEXT'".
OptionSpec decimal (std::string name, std::string value, std::string help, double lowest, double highest, std::string what, std::string defaultValue, Member store, std::function<std::optional<std::string> (const RenderOptions&)> valueOf, bool passedToJobs)
{
    // Taken before name is moved from, as in wholeNumber.
    const auto option = juce::String (name);
    auto range = juce::String (lowest).toStdString() + " to " + juce::String (highest).toStdString();
    return { std::move (name), std::move (value), std::move (help), std::move (range), std::move (defaultValue), {}, passedToJobs, [=] (RenderOptions& options, const std::string& given)
             {
                 const auto number = text (given).trim();
                 const double parsed = number.getDoubleValue();
                 // The character test keeps out signs and exponents such as 1e2, and comparing the
                 // first and last point refuses 1.5.2. Empty text is tested separately, since it
                 // would convert to 0, which is a valid strength. Spaces around the number are
                 // allowed, but the message quotes the text as given.
                 if (! number.containsOnly ("0123456789.") || number.isEmpty() || number.indexOfChar ('.') != number.lastIndexOfChar ('.') || parsed < lowest || parsed > highest)
                     return option + " must be " + what + ", not '" + text (given) + "'";
                 store (options, parsed);
                 return juce::String(); },
             std::move (valueOf) };
}

// A file name, made absolute.
OptionSpec path (std::string name, std::string value, std::string help, juce::File RenderOptions::*member, bool passedToJobs)
{
    return { std::move (name), std::move (value), std::move (help), {}, {}, {}, passedToJobs, [member] (RenderOptions& options, const std::string& given)
             {
                 // Making the name absolute here frees later code from depending on the working
                 // directory. The parser returns no error for any name.
                 options.*member = juce::File (text (rawpath::absolute (given)));
                 return juce::String(); },
             [member] (const RenderOptions& options)
             { return std::optional<std::string> ((options.*member).getFullPathName().toStdString()); } };
}

OptionSpec withDefaultNote (OptionSpec option, std::string note)
{
    // The note is only for display: defaultValue stays as it was, so an option without one has
    // nothing applied in advance.
    option.defaultNote = std::move (note);
    return option;
}

std::vector<OptionSpec> makeTable()
{
    // An entry with passedToJobs set must also have a valueOf, because jobArguments calls it
    // unchecked and an empty std::function throws. The entries with an empty valueOf are all
    // marked false. Strength and expanse are optional members, so that when they are not given the
    // plug-in's own values hold and jobs get no argument for them. Strength is written with 15
    // decimal places so that a job gets practically the same number.
    return {
        path ("--plugin", "PATH", "the VST3 bundle to load", &RenderOptions::plugin, true),
        withDefaultNote (decimal (
                             "--strength",
                             "S",
                             "Strength in percent",
                             0.0,
                             100.0,
                             "a number from 0 to 100",
                             {},
                             [] (RenderOptions& options, double value)
                             { options.strength = static_cast<float> (value); },
                             [] (const RenderOptions& options)
                             { return options.strength ? std::optional<std::string> (juce::String (static_cast<double> (*options.strength), 15).toStdString()) : std::nullopt; },
                             true),
                         "the plug-in's, 40"),
        { "--expanse", "on|off", "the Expanse switch", {}, {}, "the plug-in's, off", true, [] (RenderOptions& options, const std::string& given)
          {
              // The comparison is case-sensitive. Whichever of the accepted words was given, a job
              // receives plain on or off.
              const auto value = text (given);
              if (value == "on" || value == "1" || value == "true")
                  options.expanse = true;
              else if (value == "off" || value == "0" || value == "false")
                  options.expanse = false;
              else
                  return "--expanse takes on or off, not '" + value + "'";
              return juce::String(); },
          [] (const RenderOptions& options)
          { return options.expanse ? std::optional<std::string> (*options.expanse ? "on" : "off") : std::nullopt; } },
        switchOption ("--bypass", "render with the host's bypass on", &RenderOptions::bypass, true),
        wholeNumber ("--block", "N", "block size in samples", 1, 65536, {}, "512", &RenderOptions::blockSize, true),
        wholeNumber ("--bit-depth", "D", "16 or 24 (integer PCM) or 32 (float, WAV only)", 16, 32, { 16, 24, 32 }, "24", &RenderOptions::bitDepth, true),
        switchOption ("--keep-tail", "append the plug-in's tail (0.25 s for QUELOR) to the output", &RenderOptions::keepTail, true),
        switchOption ("--force", "overwrite OUT if it exists (a regular file only)", &RenderOptions::force, true),
        switchOption ("--salvage", "render what a damaged input holds (cut short, or with an unfinished header) instead of refusing it, with a warning", &RenderOptions::salvage, true),
        { "--out-dir", "DIR", "render every IN into DIR under its own name", {}, {}, {}, false, [] (RenderOptions& options, const std::string& given)
          {
              // Stored as rawpath::absolute returns it, without the conversion to juce::File that
              // the path entries make.
              options.outDir = rawpath::absolute (given);
              return juce::String(); },
          {} },
        { "--format", "F", "in a batch, write wav, aiff or flac", {}, {}, "each input's own, or wav for one that is not among these", false, [] (RenderOptions& options, const std::string& given)
          {
              const auto value = text (given);
              if (! juce::StringArray { "wav", "aiff", "flac" }.contains (value))
                  return "--format takes wav, aiff or flac, not '" + value + "'";
              options.format = value;
              return juce::String(); },
          {} },
        withDefaultNote (wholeNumber ("--jobs", "N", "in a batch, render N files at once", 1, 256, {}, {}, &RenderOptions::jobs, false), "one per core"),
        path ("--snapshot", "FILE", "write a PNG picture of the plug-in's editor", &RenderOptions::snapshot, false),
        withDefaultNote (wholeNumber ("--width", "W", "scale the snapshot to W pixels wide", 64, 4096, {}, {}, &RenderOptions::snapshotWidth, false), "the editor's own"),
        decimal (
            "--scale",
            "S",
            "open the snapshot's window at display scale S (1.5 or 2 as on a high-density screen)",
            1.0,
            4.0,
            "a display scale from 1 to 4",
            "1",
            [] (RenderOptions& options, double value)
            { options.snapshotScale = value; },
            {},
            false),
        switchOption ("--help", "this text", &RenderOptions::help, false),
    };
}

// Breaks text into lines of at most width characters.
std::vector<std::string> wrapped (const std::string& text, size_t width)
{
    // Starts with one empty line, so back() is valid at once and an empty text still gives a line
    // to print the option's name on.
    std::vector<std::string> lines (1);
    std::istringstream words (text);
    for (std::string word; words >> word;)
    {
        // The 1 is the space before the word. A word longer than width is not split: it gets a
        // line to itself and runs over.
        if (! lines.back().empty() && lines.back().size() + 1 + word.size() > width)
            lines.emplace_back();
        lines.back() += (lines.back().empty() ? "" : " ") + word;
    }
    return lines;
}
}

const std::vector<OptionSpec>& optionTable()
{
    // Built once, at the first call, and const: the pointers findOption returns stay valid until
    // the program's static objects are destroyed.
    static const auto table = makeTable();
    return table;
}

const OptionSpec* findOption (const std::string& name)
{
    // Names must match exactly; abbreviations are not found.
    for (const auto& option : optionTable())
        if (option.name == name)
            return &option;
    return nullptr;
}

std::string optionsHelp()
{
    // Descriptions start after 21 characters and lines end by 78, which leaves 57 characters for
    // the text of each line.
    constexpr size_t column = 21, width = 78;
    std::string help;
    for (const auto& option : optionTable())
    {
        auto description = option.help;
        if (! option.range.empty())
            description += ", " + option.range;
        // A real default is shown in preference to a note; with neither, the brackets are left
        // out.
        if (! option.defaultValue.empty() || ! option.defaultNote.empty())
            description += " (default: " + (option.defaultValue.empty() ? option.defaultNote : option.defaultValue) + ")";
        auto first = "  " + option.name + (option.value.empty() ? "" : " " + option.value);
        // Pads the name to 19 characters, and the two spaces added below make 21: "--expanse
        // on|off" with its indent has 18 and gets one more. The max matters because resize would
        // otherwise cut off a longer name.
        first.resize (std::max (column - 2, first.size()), ' ');
        const auto lines = wrapped (description, width - column);
        for (size_t i = 0; i < lines.size(); ++i)
            help += (i == 0 ? first + "  " : std::string (column, ' ')) + lines[i] + "\n";
    }
    return help;
}

// Produces options only; the names of the input and output files are not among them. Numbers are
// passed on even when they are at their defaults: with bypass set, block size 512 and bit depth
// 24, the list contains --bypass --block 512 --bit-depth 24.
std::vector<std::string> jobArguments (const RenderOptions& options)
{
    std::vector<std::string> arguments;
    for (const auto& option : optionTable())
        if (option.passedToJobs)
            if (const auto value = option.valueOf (options))
            {
                arguments.push_back (option.name);
                // Name and value are separate arguments, so a value with spaces needs no quoting.
                // A switch adds its name alone.
                if (! option.value.empty())
                    arguments.push_back (*value);
            }
    return arguments;
}
