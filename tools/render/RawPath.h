#pragma once

#include <juce_core/juce_core.h>

#include <string>

// File names as the file system has them: any bytes but NUL and '/', which need
// not be UTF-8. They are used byte for byte in every call to the system, and
// shown with the bytes that are not UTF-8 escaped as \xNN.
namespace rawpath
{
// The path made absolute against the current folder.
std::string absolute (const std::string& path);

// How messages show the path: valid UTF-8 as it is, any other byte (and any
// control character) as \xNN.
juce::String shown (const std::string& path);

// The last component, and the path without it.
std::string fileName (const std::string& path);
std::string folder (const std::string& path);

// The file name's extension without the dot, in lower case ("" if none).
std::string extension (const std::string& path);

// The file name without its extension.
std::string stem (const std::string& path);
}
