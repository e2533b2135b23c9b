#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

// What the user asked quelor-render to do, parsed from the command line. The
// options' defaults are those of the option table (OptionTable.h).
struct RenderOptions
{
    // Paths of audio files are kept as the bytes the command line gave (made
    // absolute), which need not be UTF-8.
    std::string input, output;
    std::vector<std::string> inputs; // a batch: each rendered into outDir
    std::string outDir;
    juce::String format; // a batch's output format (wav, aiff, flac); empty keeps each input's
    int jobs = 0; // files rendered at once in a batch; 0: one per core
    juce::File plugin;
    std::optional<float> strength; // 0..100, the plug-in's default when absent
    std::optional<bool> expanse;
    bool bypass = false;
    int blockSize = 0;
    int bitDepth = 0;
    bool force = false;
    bool keepTail = false;
    bool salvage = false;
    juce::File snapshot;
    int snapshotWidth = 0; // 0: the editor's own size
    double snapshotScale = 0.0; // the display scale of the snapshot's window
    bool help = false;

    bool isBatch() const { return ! outDir.empty(); }
    bool rendersAudio() const { return ! input.empty() || ! output.empty() || isBatch(); }
};

// Parses argv (without the program name); "--" ends the options. Returns the
// options, or sets error to a one-line message for an unknown option, a
// missing or out-of-range value, or a missing input/output pair. defaultPlugin
// is used when --plugin is absent.
std::optional<RenderOptions> parseRenderArguments (const std::vector<std::string>& args, const juce::File& defaultPlugin, juce::String& error);

// The same for arguments that are text.
std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args, const juce::File& defaultPlugin, juce::String& error);

// The --help text.
juce::String renderUsage();
