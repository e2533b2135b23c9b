#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// What the user asked quelor-render to do, parsed from the command line.
struct RenderOptions
{
    juce::File input, output;
    juce::Array<juce::File> inputs; // a batch: each rendered into outDir
    juce::File outDir;
    juce::String format; // a batch's output format (wav, aiff, flac); empty keeps each input's
    int jobs = 0; // files rendered at once in a batch; 0: one per core
    juce::File plugin;
    std::optional<float> strength; // 0..100, the plug-in's default when absent
    std::optional<bool> expanse;
    bool bypass = false;
    int blockSize = 512;
    int bitDepth = 24;
    bool force = false;
    bool keepTail = false;
    bool salvage = false;
    juce::File snapshot;
    int snapshotWidth = 0; // 0: the editor's own size
    double snapshotScale = 1.0; // the display scale of the snapshot's window
    bool help = false;

    bool isBatch() const { return outDir != juce::File(); }
    bool rendersAudio() const { return input != juce::File() || output != juce::File() || isBatch(); }
};

// Parses argv (without the program name). Returns the options, or sets error to
// a one-line message for an unknown option, a missing or out-of-range value, or
// a missing input/output pair. defaultPlugin is used when --plugin is absent.
std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args, const juce::File& defaultPlugin, juce::String& error);

// The --help text.
juce::String renderUsage();
