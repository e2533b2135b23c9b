/*
 * Feeds a whole buffer through a plug-in block by block and moves the result back by the reported
 * latency. Silence follows the input for latency plus extraFrames frames, which lets the delayed
 * last frames and the tail come out.
 */
#include "OfflineRender.h"

juce::AudioBuffer<float> renderOffline (juce::AudioProcessor& plugin,
                                        const juce::AudioBuffer<float>& input,
                                        int blockSize,
                                        int extraFrames,
                                        const std::function<void (double)>& progress)
{
    const int channels = input.getNumChannels();
    const int latency = std::max (0, plugin.getLatencySamples());
    const int wanted = input.getNumSamples() + extraFrames;
    const int total = wanted + latency;

    juce::AudioBuffer<float> output (channels, wanted);
    output.clear();
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += blockSize)
    {
        const int length = std::min (blockSize, total - start);
        block.setSize (channels, length, false, false, true);
        block.clear();
        // With 1000 input frames and blocks of 512, this gives 512, then 488, then 0, which leaves
        // the block silent.
        const int fromInput = std::clamp (input.getNumSamples() - start, 0, length);
        for (int ch = 0; ch < channels; ++ch)
            if (fromInput > 0)
                block.copyFrom (ch, 0, input, ch, start, fromInput);

        plugin.processBlock (block, midi);
        // A plug-in may leave events in this buffer; uncleared, they would enter its next block.
        midi.clear();

        // Frame start + i of the plug-in's output belongs at start + i - latency.
        const int firstKept = std::max (0, latency - start);
        // At latency 700 and blocks of 512, the first block is dropped whole and the second is
        // kept from i = 188, which lands on frame 0.
        for (int i = firstKept; i < length; ++i)
        {
            const int target = start + i - latency;
            if (target >= wanted)
                break;
            for (int ch = 0; ch < channels; ++ch)
                output.setSample (ch, target, block.getSample (ch, i));
        }

        if (progress)
            progress (static_cast<double> (start + length) / total);
    }
    return output;
}
