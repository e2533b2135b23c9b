/*
 * Works on paths as plain byte strings, so a name that is not UTF-8 survives unchanged until it
 * has to be printed. The splitting functions look for the last '/' and the last '.', with
 * extension and stem both starting from fileName. For messages, shown walks the bytes and lets
 * validSequence decide what can be copied and what must be escaped.
 */
#include "RawPath.h"

#include <cstdio>
#include <unistd.h>

namespace rawpath
{
namespace
{
    // The length of the valid UTF-8 sequence at the start of text, 0 if it is not one.
    size_t validSequence (const std::string& text, size_t at)
    {
        // Reading past the end gives 0, which is no continuation byte, so the lookup of a second
        // byte below stays in range for a one-byte sequence.
        const auto byte = [&] (size_t i)
        { return i < text.size() ? static_cast<unsigned char> (text[i]) : 0u; };
        const auto lead = byte (at);
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2
                                            : (lead >> 4) == 0xe   ? 3
                                            : (lead >> 3) == 0x1e  ? 4
                                                                   : 0;
        if (length == 0 || at + length > text.size())
            return 0;
        for (size_t i = 1; i < length; ++i)
            if ((byte (at + i) & 0xc0) != 0x80)
                return 0;
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        const auto second = byte (at + 1);
        // For example E0 9F and C1 are overlong, ED A0 starts a surrogate, and F4 90 would be
        // U+110000.
        if ((length == 2 && lead < 0xc2) || (length == 3 && lead == 0xe0 && second < 0xa0) || (length == 3 && lead == 0xed && second >= 0xa0)
            || (length == 4 && lead == 0xf0 && second < 0x90) || (length == 4 && (lead > 0xf4 || (lead == 0xf4 && second >= 0x90))))
            return 0;
        return length;
    }
}

std::string absolute (const std::string& path)
{
    if (! path.empty() && path.front() == '/')
        return path;
    std::string here (4096, '\0');
    if (::getcwd (here.data(), here.size()) == nullptr)
        return path;
    here.resize (std::char_traits<char>::length (here.c_str()));
    // The root already ends in '/'. An empty path becomes the current folder with a trailing '/',
    // and ".." is kept as it is.
    return (here == "/" ? here : here + "/") + path;
}

juce::String shown (const std::string& path)
{
    std::string text;
    for (size_t at = 0; at < path.size();)
    {
        const auto length = validSequence (path, at);
        // Control characters are valid one-byte sequences, so they need their own test; a newline
        // in a name then shows as \x0A and cannot split a message.
        if (length > 0 && static_cast<unsigned char> (path[at]) >= 0x20 && path[at] != 0x7f)
        {
            text.append (path, at, length);
            at += length;
            continue;
        }
        char escaped[5];
        std::snprintf (escaped, sizeof (escaped), "\\x%02X", static_cast<unsigned char> (path[at]));
        text += escaped;
        // Advances one byte, not a whole sequence, so decoding resumes at the next good byte: E2
        // 82 41 shows as \xE2\x82A.
        ++at;
    }
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

std::string fileName (const std::string& path)
{
    const auto slash = path.find_last_of ('/');
    return slash == std::string::npos ? path : path.substr (slash + 1);
}

std::string folder (const std::string& path)
{
    const auto slash = path.find_last_of ('/');
    return slash == std::string::npos ? std::string (".") : slash == 0 ? std::string ("/")
                                                                       : path.substr (0, slash);
}

std::string extension (const std::string& path)
{
    const auto name = fileName (path);
    const auto dot = name.find_last_of ('.');
    // A leading dot marks a hidden file, not an extension: ".wav" has none, and stem keeps it
    // whole.
    if (dot == std::string::npos || dot == 0)
        return {};
    auto lower = name.substr (dot + 1);
    for (auto& c : lower)
        c = static_cast<char> (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower;
}

std::string stem (const std::string& path)
{
    const auto name = fileName (path);
    const auto dot = name.find_last_of ('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr (0, dot);
}
}
