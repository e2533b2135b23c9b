// The committed pictures are what the generator draws, so a designer who
// changes the generator and forgets to regenerate is caught here; and the
// generator fails loudly instead of writing partial or wrong artwork.

#include "Artwork.h"
#include "PngFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/wait.h>

namespace
{
// Pairs a picture's file name with the function that draws it afresh. `render` is a plain function
// pointer, so the lambdas listed further down must not capture anything, and those that need no
// font still take the typeface to fit the one signature.
struct Rendered
{
    const char* file;
    artwork::Picture (*render) (const artwork::Typeface&);
};

class CommittedPicture : public testing::TestWithParam<Rendered>
{
};

TEST_P (CommittedPicture, EqualsAFreshRendering)
{
    std::string error;
    const auto typeface = artwork::Typeface::open (artwork::defaultFontPath, error);
    // The assertion ends the test before the null typeface is dereferenced. The font is opened in
    // each case, so a missing one fails even the pictures that draw no text.
    ASSERT_NE (typeface, nullptr) << error;
    const auto fresh = GetParam().render (*typeface);
    const PngFile& committed = committedAsset (GetParam().file);
    // Shape comes before content: a 2 x 3 and a 3 x 2 picture hold equally many bytes, so
    // comparing bytes alone would not tell them apart.
    ASSERT_EQ (fresh.width, committed.width);
    ASSERT_EQ (fresh.height, committed.height);
    ASSERT_EQ (fresh.channels, committed.channels);
    // Compared as decoded pixels, so a different zlib cannot fail it.
    EXPECT_TRUE (fresh.bytes == committed.pixels) << GetParam().file << " is stale: run quelor-artwork assets";
}

// The last argument names each case after its file up to the first dot, "face.png" becoming
// "face", because GoogleTest allows no dots in test names. Two files with the same stem would
// clash.
INSTANTIATE_TEST_SUITE_P (Assets,
                          CommittedPicture,
                          testing::Values (Rendered { "face.png", [] (const artwork::Typeface& typeface)
                                                      { return artwork::renderFace (typeface); } },
                                           Rendered { "halo.png", [] (const artwork::Typeface&)
                                                      { return artwork::renderHalo(); } },
                                           Rendered { "neutral.png", [] (const artwork::Typeface&)
                                                      { return artwork::renderNeutralKnob(); } },
                                           Rendered { "amber.png", [] (const artwork::Typeface&)
                                                      { return artwork::renderAmberKnob(); } }),
                          [] (const auto& testCase)
                          { return std::string (testCase.param.file).substr (0, std::string (testCase.param.file).find ('.')); });

struct Run
{
    int exitCode;
    std::string output;
};

// Runs the program through the shell and collects what it prints. `environment` is a NAME=value
// prefix that applies to this command alone, and may be empty. The folder stands in single quotes,
// so it must not contain one itself. Error output is merged into the pipe, so a message is caught
// whichever stream it goes to.
Run runGenerator (const std::string& environment, const std::string& folder)
{
    const std::string command = environment + " '" + QUELOR_ARTWORK_PROGRAM + "' '" + folder + "' 2>&1";
    std::unique_ptr<FILE, int (*) (FILE*)> pipe (popen (command.c_str(), "r"), pclose);
    Run run { -1, {} };
    std::array<char, 256> buffer {};
    while (fgets (buffer.data(), static_cast<int> (buffer.size()), pipe.get()) != nullptr)
        run.output += buffer.data();
    // Releasing the pointer first makes this the one close and keeps its status; the deleter only
    // serves if appending to the output throws.
    const int status = pclose (pipe.release());
    // pclose returns a wait status, not the exit code, so it has to be unpacked. A shell ended by
    // a signal gives -1.
    run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    return run;
}

TEST (Generator, FailsWithOneClearLineWhenFontIsMissing)
{
    const auto run = runGenerator ("QUELOR_ARTWORK_FONT=/nonexistent/font.otf", testing::TempDir());
    EXPECT_NE (run.exitCode, 0);
    EXPECT_NE (run.output.find ("/nonexistent/font.otf"), std::string::npos) << run.output;
    EXPECT_NE (run.output.find ("fonts-urw-base35"), std::string::npos) << run.output;
    // The first newline must also be the last character, which means one finished line. Empty
    // output would pass too, since npos equals 0 - 1 in size_t, but the text checks above rule
    // that out.
    EXPECT_EQ (run.output.find ('\n'), run.output.size() - 1) << run.output;
}

TEST (Generator, FailsWithOneClearLineWhenFolderCannotBeWritten)
{
    const auto run = runGenerator ("", "/nonexistent/assets");
    EXPECT_NE (run.exitCode, 0);
    // The wording matters because a font failure would also exit with a nonzero code.
    EXPECT_NE (run.output.find ("cannot write /nonexistent/assets"), std::string::npos) << run.output;
    EXPECT_EQ (run.output.find ('\n'), run.output.size() - 1) << run.output;
}
}
