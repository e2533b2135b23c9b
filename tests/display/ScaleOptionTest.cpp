// quelor-render's --scale: the display scales a screen may have, and clear
// refusals of the rest.
#include "RenderOptions.h"

#include <gtest/gtest.h>

TEST (ScaleOption, TakesScalesFromOneToFourAndRefusesTheRest)
{
    // The scale text is the one thing that varies between calls, so a refusal can be put down to
    // it.
    const auto parse = [] (const juce::String& scale, juce::String& error)
    { return parseRenderOptions ({ "--snapshot", "editor.png", "--scale", scale }, juce::File ("/nowhere/QUELOR.vst3"), error); };

    // These five values are exact in binary, so comparing doubles with EXPECT_EQ needs no
    // tolerance.
    for (const auto& [text, expected] : { std::pair { "1", 1.0 }, std::pair { "1.5", 1.5 }, std::pair { "2", 2.0 }, std::pair { "1.25", 1.25 }, std::pair { "4", 4.0 } })
    {
        juce::String error;
        const auto options = parse (text, error);
        ASSERT_TRUE (options.has_value()) << text << ": " << error;
        EXPECT_EQ (options->snapshotScale, expected) << text;
    }

    // "4.01" lies just past the upper end, and "1.2.3" starts like a number, so reading a valid
    // prefix is not enough.
    for (const auto* text : { "0.5", "0", "4.01", "5", "two", "1.2.3", "-2", "" })
    {
        juce::String error;
        EXPECT_FALSE (parse (text, error).has_value()) << text;
        EXPECT_TRUE (error.startsWith ("--scale must be a display scale from 1 to 4")) << text << ": " << error;
    }

    juce::String error;
    // Nothing follows the option here, which gets its own message; the empty text above counts as
    // a value, but a bad one.
    EXPECT_FALSE (parseRenderOptions ({ "--snapshot", "editor.png", "--scale" }, {}, error).has_value());
    EXPECT_EQ (error, "--scale needs a value");

    const auto withoutScale = parseRenderOptions ({ "--snapshot", "editor.png" }, {}, error);
    ASSERT_TRUE (withoutScale.has_value());
    EXPECT_EQ (withoutScale->snapshotScale, 1.0);
}
