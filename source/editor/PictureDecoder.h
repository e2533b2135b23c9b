#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// Decodes an embedded PNG into exactly the image juce::ImageFileFormat::loadFrom
// gives for the same bytes: the same format, size, stored (premultiplied) pixels
// and "originalImageHadAlpha" property. The editor's pictures are 8-bit RGB and
// RGBA, non-interlaced; those are inflated in one call with libdeflate and
// unfiltered straight into the image, which opens the editor much sooner than
// the framework's row-by-row libpng path (docs/performance.md has the
// figures). Any other kind of PNG, and anything damaged or unusual, is handed
// to loadFrom itself.
namespace pictureDecoder
{
juce::Image decode (const void* data, size_t size);

// The pixels of `area` alone, the same as decode (...).getClippedImage (area).
// Only the rows down to the area's bottom are unfiltered and only the area is
// stored: the knob pictures are cropped like that.
juce::Image decodeArea (const void* data, size_t size, juce::Rectangle<int> area);

// The fast path alone, for the whole picture or an area of it: a null image
// where the functions above fall back to the framework's loader.
juce::Image decodeDirectly (const void* data, size_t size, std::optional<juce::Rectangle<int>> area = {});
}
