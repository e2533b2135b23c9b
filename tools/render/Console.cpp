/*
 * Every message goes through say, which adds the tool's name and flushes the line to stderr.
 */
#include "Console.h"

#include <iostream>

namespace console
{
int fail (const juce::String& message, int code)
{
    say (message);
    return code;
}

void warn (const juce::String& message)
{
    say ("warning: " + message);
}

void say (const juce::String& message)
{
    std::cerr << "quelor-render: " << message << std::endl;
}
}
