/*
 * Pushes the input through the plug-in block by block, followed by enough silence to bring out the
 * delayed end, and drops the first latency frames of the output. The caller's read and write
 * functions move the audio, and either can end the render by returning false.
 */
#include "OfflineRender.h"

bool renderOffline (juce::AudioProcessor& plugin, const OfflineStream& stream)
{
    const juce::int64 latency = std::max (0, plugin.getLatencySamples());
    const juce::int64 wanted = stream.inputFrames + stream.extraFrames;
    const juce::int64 total = wanted + latency;

    juce::AudioBuffer<float> block (stream.channels, stream.blockSize);
    juce::MidiBuffer midi;

    for (juce::int64 start = 0; start < total; start += stream.blockSize)
    {
        const int length = static_cast<int> (std::min<juce::int64> (stream.blockSize, total - start));
        block.setSize (stream.channels, length, false, false, true);
        // Frames past the end of the input stay silent.
        block.clear();
        const auto fromInput = static_cast<int> (std::clamp<juce::int64> (stream.inputFrames - start, 0, length));
        if (fromInput > 0 && ! stream.read (block, fromInput))
            return false;

        plugin.processBlock (block, midi);
        midi.clear();

        // Frame start + i of the plug-in's output belongs at start + i - latency.
        const auto firstKept = static_cast<int> (std::clamp<juce::int64> (latency - start, 0, length));
        // With latency 700, 512-frame blocks and 1000 frames wanted, the four blocks keep 0, 324,
        // 512 and 164 frames, 1000 in all.
        const auto kept = static_cast<int> (std::clamp<juce::int64> (wanted - (start + firstKept - latency), 0, length - firstKept));
        if (kept > 0 && ! stream.write (block, firstKept, kept))
            return false;

        if (stream.progress)
            stream.progress (static_cast<double> (start + length) / static_cast<double> (total));
    }
    return true;
}
