// Reading a saved state as a host restores a session, for the worst blocks a
// state reader may be handed up to the largest it reads: each must be read or
// refused within a few milliseconds on the host's message thread. Counters:
// mean_ms and slowest_ms per call, within_bound 1 when the mean is below
// boundMilliseconds.
#include "processor/Quelor.h"
#include "processor/StateReader.h"
#include "support/StateBlocks.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{
constexpr double boundMilliseconds = 5.0;

// The loop stops before the result would reach the given byte count: with a head of 8, a tail of
// 9, a piece of 1 and 20 bytes, the text ends at 19 characters. Head and tail are returned
// unfilled when no piece fits between them. The piece must not be empty, or the loop would not
// end.
std::string repeatedToFill (const std::string& head, const std::string& piece, const std::string& tail, size_t bytes)
{
    std::string text = head;
    while (text.size() + piece.size() + tail.size() < bytes)
        text += piece;
    return text + tail;
}

// The root counts as a level, so there are levels - 1 inner pairs of 7 characters, and the text is
// 7 * levels + 10 characters long.
std::string nestedLevels (int levels)
{
    std::string text = "<QUELOR>";
    for (int i = 1; i < levels; ++i)
        text += "<a>";
    for (int i = 1; i < levels; ++i)
        text += "</a>";
    return text + "</QUELOR>";
}

std::string stateText (int kind)
{
    const size_t size = static_cast<size_t> (largestStateBytes) - 16;
    const std::string param = R"(<PARAM id="strength" value="55"/>)";
    switch (kind)
    {
        case 0:
            return R"(<QUELOR><PARAM id="strength" value="55"/><PARAM id="expanse" value="1"/><PARAM id="bypass" value="0"/></QUELOR>)";
        case 1:
            // At 7 * levels + 10 characters, this comes to at most size - 18.
            return nestedLevels (static_cast<int> (size / 7) - 4);
        case 2:
            // substr drops the root's 8-character opening tag and keeps 15 pairs of 7 characters.
            // The piece is balanced only when nestedLevels is given 16, which ties the 15 to
            // deepestStateNesting.
            return repeatedToFill ("<QUELOR>", nestedLevels (deepestStateNesting - 1).substr (8, 15 * 7), "</QUELOR>", size);
        case 3:
            return repeatedToFill ("<QUELOR>", param, "</QUELOR>", size);
        case 4:
            return repeatedToFill (R"(<QUELOR><PARAM id="strength" value=")", "5", R"("/></QUELOR>)", size);
        case 5:
            return repeatedToFill ("<QUELOR ", "a=\"1\" ", "/>", size);
        case 6:
            return repeatedToFill ("<QUELOR><!--", "x", "--></QUELOR>", size);
        case 7:
            return repeatedToFill ("<QUELOR>", "text ", "</QUELOR>", size);
        default:
            // A piece is 33 characters, so the text ends 31 to 63 characters above the limit.
            return repeatedToFill ("<QUELOR>", param, "</QUELOR>", static_cast<size_t> (largestStateBytes) + 64);
    }
}

// Indexed by the benchmark's argument, so the order must match the cases of stateText and the
// range registered below.
const char* const kinds[] = { "an ordinary state", "as many levels as fit", "levels at the limit, filled", "parameters, filled", "one long value", "attributes, filled", "a long comment", "long text", "larger than a state may be" };

void stateRestored (benchmark::State& state)
{
    // Declared before the processor, so that the framework is running first and is shut down last.
    const juce::ScopedJuceInitialiser_GUI framework;
    Quelor processor;
    const auto block = binaryXmlBlock (stateText (static_cast<int> (state.range (0))));
    double slowest = 0.0, total = 0.0;
    for (auto _ : state)
    {
        // Timed call by call, since the slowest one cannot be had from a total.
        const auto started = std::chrono::steady_clock::now();
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        const auto taken = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - started).count();
        slowest = std::max (slowest, taken);
        total += taken;
    }
    const double mean = total / static_cast<double> (std::max<benchmark::IterationCount> (1, state.iterations()));
    state.SetLabel (std::string (kinds[state.range (0)]) + ", " + std::to_string (block.getSize() / 1024) + " KB");
    state.counters["mean_ms"] = mean;
    state.counters["slowest_ms"] = slowest;
    state.counters["within_bound"] = mean < boundMilliseconds ? 1.0 : 0.0;
}
}

BENCHMARK (stateRestored)->DenseRange (0, 8)->ArgName ("block")->Unit (benchmark::kMillisecond);
