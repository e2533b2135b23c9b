#pragma once

#include "Mask.h"

#include <memory>
#include <string>

struct FT_FaceRec_;

namespace artwork
{
// A font file opened with FreeType.
class Typeface
{
public:
    // Opens the font at `path`; on failure returns null and sets `error`.
    static std::unique_ptr<Typeface> open (const std::string& path, std::string& error);
    ~Typeface();

    Typeface (const Typeface&) = delete;
    Typeface& operator= (const Typeface&) = delete;

    // The FreeType face, for rendering glyphs.
    FT_FaceRec_* face() const;

    struct Handles;

private:
    explicit Typeface (std::unique_ptr<Handles> handles);
    std::unique_ptr<Handles> handles;
};

// Inclusive pixel bounds that a line of lettering must fill.
struct InkBox
{
    int left, top, right, bottom;
};

// Sets one line of text so that its ink (every pixel the glyphs touch) is
// exactly as tall as the box and, by letter-spacing, as wide as it, with
// its top-left ink pixel at the box's top-left corner. The panel layout is
// given in ink bounds because that is what the editor's fixed rectangles
// must contain.
Mask setLine (const Typeface& typeface, const std::string& text, InkBox box);
}
