#pragma once

#include <juce_core/juce_core.h>

// The tool's lines on stderr, each starting with its name, and its exit codes.
namespace console
{
constexpr int renderError = 1;
constexpr int usageError = 2;

// Prints "quelor-render: message" and returns code.
int fail (const juce::String& message, int code = renderError);

// Prints "quelor-render: warning: message".
void warn (const juce::String& message);

// Prints "quelor-render: message".
void say (const juce::String& message);
}
