// quelor-artwork: draws the editor's four pictures into an assets folder.
//
//   quelor-artwork <assets-dir>
//
// Writes face.png, halo.png, neutral.png and amber.png. The output depends on
// nothing but this code and the font, so the same build always writes the
// same bytes. The font path can be overridden with QUELOR_ARTWORK_FONT.

#include "Artwork.h"
#include "PngWriter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main (int argc, char** argv)
{
    using namespace artwork;
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: quelor-artwork <assets-dir>\n");
        return 2;
    }
    const std::string folder = argv[1];
    // Checked before the pictures are drawn, so a wrong folder fails at once.
    std::error_code ignored;
    if (! std::filesystem::is_directory (folder, ignored))
    {
        std::fprintf (stderr, "quelor-artwork: cannot write %s: not a folder\n", folder.c_str());
        return 1;
    }

    const char* fontOverride = std::getenv ("QUELOR_ARTWORK_FONT");
    const std::string fontPath = fontOverride != nullptr ? fontOverride : defaultFontPath;
    std::string error;
    const auto typeface = Typeface::open (fontPath, error);
    if (typeface == nullptr)
    {
        std::fprintf (stderr, "quelor-artwork: %s (install the Debian package fonts-urw-base35)\n", error.c_str());
        return 1;
    }

    struct Output
    {
        const char* name;
        Picture (*render) (const Typeface&);
    };
    const Output outputs[] = {
        { "face.png", [] (const Typeface& t)
          { return renderFace (t); } },
        { "halo.png", [] (const Typeface&)
          { return renderHalo(); } },
        { "neutral.png", [] (const Typeface&)
          { return renderNeutralKnob(); } },
        { "amber.png", [] (const Typeface&)
          { return renderAmberKnob(); } },
    };
    for (const auto& output : outputs)
    {
        const std::string path = folder + "/" + output.name;
        const auto failure = writePng (path, output.render (*typeface));
        if (! failure.empty())
        {
            std::fprintf (stderr, "quelor-artwork: cannot write %s: %s\n", path.c_str(), failure.c_str());
            return 1;
        }
        std::printf ("wrote %s\n", path.c_str());
    }
    return 0;
}
