// The editor opened as an LV2 X11 editor (embedded in the host's window,
// driven by the host's idle calls) looks exactly as the VST3 editor that
// quelor-render pictures, at the settings the instance has.
#include "Commands.h"
#include "Lv2Files.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

namespace
{
const juce::File xvfbRun ("/usr/bin/xvfb-run");
// Starts each command under an X server of its own: -a picks a free display number, so parallel
// runs do not collide, and -s passes the screen size and depth to the server.
const juce::StringArray onAVirtualScreen { xvfbRun.getFullPathName(), "-a", "-s", "-screen 0 1280x1024x24" };
}

// Each case takes one picture per format from separate processes and compares the two files. The
// cases are then compared with each other, because two editors that both ignored their settings
// would also match.
TEST (Lv2Editor, LooksAsTheVst3EditorAtTheSameSettings)
{
    // A machine without the virtual screen skips the test and does not fail it.
    if (! xvfbRun.existsAsFile())
        GTEST_SKIP() << "xvfb-run is not installed";
    const TemporaryFolder folder { "quelor-lv2-editor" };
    // The LV2 host is given an audio file to render even when only the picture matters, so a short
    // one will do: 0.2 s is 9600 frames.
    const auto input = lv2files::writeProgramme (folder.folder, 48000.0, 0.2);
    struct Case
    {
        const char* strength;
        bool expanse;
    };
    std::vector<juce::MemoryBlock> pictures;
    for (const auto& [strength, expanse] : { Case { "40", false }, Case { "100", true } })
    {
        SCOPED_TRACE (juce::String ("strength ") + strength + (expanse ? ", expanse on" : ", expanse off"));
        const auto lv2 = folder.folder.getChildFile ("lv2.png");
        const auto vst3 = folder.folder.getChildFile ("vst3.png");
        auto lv2Command = onAVirtualScreen;
        // Both programs get the same strength text, but the switch is spelled differently:
        // expanse=1 here is --expanse on for quelor-render.
        lv2Command.addArray ({ QUELOR_LV2_HOST, lv2files::bundle().getFullPathName(), input.getFullPathName(), folder.folder.getChildFile ("out.wav").getFullPathName(), "--set", juce::String ("strength=") + strength, "--set", expanse ? "expanse=1" : "expanse=0", "--snapshot", lv2.getFullPathName() });
        const auto fromLv2 = commands::run (lv2Command);
        ASSERT_EQ (fromLv2.exitCode, 0) << fromLv2.output;
        auto vst3Command = onAVirtualScreen;
        vst3Command.addArray ({ QUELOR_RENDER_EXECUTABLE, "--snapshot", vst3.getFullPathName(), "--strength", strength, "--expanse", expanse ? "on" : "off", "--plugin", QUELOR_VST3_BUNDLE, "--force" });
        const auto fromVst3 = commands::run (vst3Command);
        ASSERT_EQ (fromVst3.exitCode, 0) << fromVst3.output;

        const auto picture = juce::ImageFileFormat::loadFrom (lv2);
        ASSERT_TRUE (picture.isValid());
        EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (427, 320));
        // Compares the PNG files byte for byte, so a single differing pixel fails.
        EXPECT_TRUE (lv2.hasIdenticalContentTo (vst3));
        // Kept in memory because the next case writes to the same file names. The fatal assertions
        // above leave the test early, so both entries exist when they are compared after the loop.
        pictures.emplace_back();
        EXPECT_TRUE (lv2.loadFileAsData (pictures.back()));
    }
    // The pictures show the settings: the two differ.
    EXPECT_NE (pictures[0], pictures[1]);
}
