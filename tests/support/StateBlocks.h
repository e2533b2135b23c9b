#pragma once

#include <juce_core/juce_core.h>

#include <string>

// A saved-state block in the layout copyXmlToBinary writes (its magic number,
// the text's length with its terminator, the text and the terminator) around
// any text, so that tests and benchmarks can hand the state reader documents
// the framework would never write.
inline juce::MemoryBlock binaryXmlBlock (const std::string& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (text.size() + 1));
    out.write (text.c_str(), text.size() + 1);
    return block;
}
