// The option table: what --help lists, what the command line sets, and what a
// batch passes on to the job that renders each file.
#include "OptionTable.h"

#include <gtest/gtest.h>

namespace
{
// A failed parse is recorded as a test failure and yields default options, so the caller's
// comparisons still run. The file passed in is what the plugin setting becomes when the arguments
// hold no --plugin.
RenderOptions parsed (const std::vector<std::string>& args)
{
    juce::String error;
    const auto options = parseRenderArguments (args, juce::File ("/nowhere/QUELOR.vst3"), error);
    EXPECT_TRUE (options.has_value()) << error;
    return options.value_or (RenderOptions {});
}

// What a job's render depends on, for comparing two parses.
auto renderSettings (const RenderOptions& options)
{
    // A render setting left out of this tuple could get lost on its way to a job without the
    // comparison noticing, so a new one has to be added here.
    return std::tuple (options.plugin.getFullPathName(), options.strength, options.expanse, options.bypass, options.blockSize, options.bitDepth, options.force, options.keepTail, options.salvage);
}
}

TEST (OptionTable, AJobGetsEveryRenderSettingOfTheBatchAndNoBatchOption)
{
    // The values differ from the defaults, such as block 64 against 512 and bit depth 16 against
    // 24. A setting that jobArguments dropped would come back as its default and break the
    // equality below.
    const std::vector<std::string> batch { "--out-dir", "/tmp/rendered", "--format", "flac", "--jobs", "3", "--plugin", "/opt/Other.vst3", "--strength", "12.5", "--expanse", "on", "--bypass", "--block", "64", "--bit-depth", "16", "--keep-tail", "--force", "--salvage", "/in/a.wav" };
    const auto options = parsed (batch);
    auto job = jobArguments (options);
    for (const auto* batchOnly : { "--out-dir", "--format", "--jobs", "--snapshot", "--width", "--scale", "--help" })
        EXPECT_EQ (std::find (job.begin(), job.end(), batchOnly), job.end()) << batchOnly;

    // The job's arguments hold settings but no file names, and a single render needs an input and
    // an output before it parses.
    job.insert (job.end(), { "/in/a.wav", "/out/a.flac" });
    const auto single = parsed (job);
    EXPECT_EQ (renderSettings (single), renderSettings (options));
    // Checks against literals catch a value that both parses get wrong in the same way. 12.5 is
    // exact in binary, so plain equality works.
    EXPECT_EQ (single.strength, 12.5f);
    EXPECT_EQ (single.bitDepth, 16);

    // Unset, the plug-in's own values stay its own; the tool's defaults travel as they are.
    const auto plain = parsed ({ "--out-dir", "/tmp/rendered", "/in/a.wav" });
    job = jobArguments (plain);
    EXPECT_EQ (job, (std::vector<std::string> { "--plugin", "/nowhere/QUELOR.vst3", "--block", "512", "--bit-depth", "24" }));
}

TEST (OptionTable, HelpListsEachOptionOnceWithItsRangeAndDefault)
{
    const auto help = optionsHelp();
    for (const auto& option : optionTable())
    {
        SCOPED_TRACE (option.name);
        // The closing space keeps an option's name from matching a longer name that begins with
        // it.
        const auto line = "  " + option.name + (option.value.empty() ? "" : " " + option.value) + " ";
        const auto at = help.find (line);
        ASSERT_NE (at, std::string::npos);
        EXPECT_EQ (help.find (line, at + 1), std::string::npos);
        // The option's own lines run up to the next option's.
        const auto next = help.find ("\n  --", at);
        // The last option has no successor, so its text runs to the end of the help.
        juce::String own (help.substr (at, next == std::string::npos ? std::string::npos : next - at));
        // Undoes the wrapping: the line break becomes a space and the indentation goes, so a range
        // split over two lines can be found in one piece.
        own = own.replace ("\n", " ").replace ("                     ", "");
        EXPECT_TRUE (own.contains (option.range)) << own;
        EXPECT_TRUE (option.defaultValue.empty() || own.contains ("(default: " + option.defaultValue + ")")) << own;
    }
    // Lines fit a terminal.
    for (const auto& line : juce::StringArray::fromLines (help))
        EXPECT_LE (line.length(), 78) << line;
}

TEST (OptionTable, DefaultsComeFromTheTableAndValuesAreChecked)
{
    const auto options = parsed ({ "in.wav", "out.wav" });
    EXPECT_EQ (options.blockSize, 512);
    EXPECT_EQ (options.bitDepth, 24);
    EXPECT_EQ (options.snapshotScale, 1.0);
    EXPECT_FALSE (options.strength.has_value());

    struct Case
    {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        { { "in.wav", "out.wav", "--bit-depth", "20" }, "--bit-depth must be 16, 24 or 32, not 20" },
        { { "in.wav", "out.wav", "--block", "0" }, "--block must be between 1 and 65536, not 0" },
        { { "in.wav", "out.wav", "--block", "many" }, "--block needs a whole number, not 'many'" },
        { { "in.wav", "out.wav", "--strength", "101" }, "--strength must be a number from 0 to 100, not '101'" },
        { { "in.wav", "out.wav", "--expanse", "maybe" }, "--expanse takes on or off, not 'maybe'" },
        { { "in.wav", "out.wav", "--format", "mp3" }, "--format takes wav, aiff or flac, not 'mp3'" },
        { { "in.wav", "out.wav", "--block" }, "--block needs a value" },
        { { "in.wav", "out.wav", "--loud" }, "unknown option --loud (see --help; -- before a file name that starts with -)" },
    };
    for (const auto& c : cases)
    {
        juce::String error;
        // An empty file is enough as the plug-in's place, since these arguments must be refused
        // for what they say themselves.
        EXPECT_FALSE (parseRenderArguments (c.args, {}, error).has_value()) << c.error;
        EXPECT_EQ (error, c.error);
    }
}
