/*
 * Each picture is looked up in the image cache by its key and made only when it is absent. The
 * control page is a chain: the panel yields three layers and the lamp glow, and those four yield
 * the window layers, so the steps must run in that order. The knob shades do not depend on the
 * chain and are made alongside it. Helper threads hand back plain images, and the calling thread
 * alone reads and fills the cache.
 */
#include "EditorPictures.h"

#include "JuceRectangles.h"
#include "KnobPixels.h"
#include "PanelGeometry.h"
#include "PictureDecoder.h"

#include <BinaryData.h>

#include <future>
#include <initializer_list>

namespace editorPictures
{
namespace
{
    juce::Image cached (Picture picture)
    {
        return juce::ImageCache::getFromHashCode (cacheKey (picture));
    }

    bool allCached (std::initializer_list<Picture> pictures)
    {
        for (auto picture : pictures)
            if (cached (picture).isNull())
                return false;

        return true;
    }

    // The picture the cache holds under its key, or else `made`, which the
    // cache then keeps. Pictures made together are shared one by one, so a
    // picture the cache still has is never replaced by a new copy.
    juce::Image share (Picture picture, const juce::Image& made)
    {
        if (auto image = cached (picture); image.isValid())
            return image;

        // The timeout belongs to the whole cache, not to this one picture.
        juce::ImageCache::setCacheTimeout (keptAfterUseMilliseconds);
        juce::ImageCache::addImageToCache (made, cacheKey (picture));
        return made;
    }

    juce::Image decodePanel()
    {
        return pictureDecoder::decode (BinaryData::face_png, (size_t) BinaryData::face_pngSize);
    }

    // A knob picture's 800 x 800 square around the knob's centre (627, 637),
    // scaled to the dial's frame size. Only that square is decoded.
    juce::Image loadKnobImage (const void* data, int size)
    {
        // The square starts 400 pixels left of and above the centre: 627 - 400 = 227 and 637 - 400
        // = 237.
        return pictureDecoder::decodeArea (data, (size_t) size, { 227, 237, 800, 800 }).rescaled (KnobPixels::knobSize, KnobPixels::knobSize, juce::Graphics::highResamplingQuality);
    }

    // Both pictures (the lit one on a helper thread), then their shades.
    Knobs makeKnobs()
    {
        // The async policy forces a real thread; the default one could put the work off until
        // get() and decode the pictures one after the other.
        auto amber = std::async (std::launch::async, []
                                 { return loadKnobImage (BinaryData::amber_png, BinaryData::amber_pngSize); });
        const auto neutral = loadKnobImage (BinaryData::neutral_png, BinaryData::neutral_pngSize);
        return { KnobPixels::prepare (neutral, amber.get()) };
    }

    constexpr std::initializer_list<Picture> knobPictures { Picture::knobTint, Picture::knobLit };

    Knobs shareKnobs (const Knobs& made)
    {
        return { { share (Picture::knobTint, made.shades.tint), share (Picture::knobLit, made.shades.lit) } };
    }

    juce::Image panel()
    {
        if (auto face = cached (Picture::face); face.isValid())
            return face;

        return share (Picture::face, decodePanel());
    }
}

// The picture's position in the enum is added to a fixed base, so face has the base itself, logo
// the base plus 12, and no two pictures share a key.
juce::int64 cacheKey (Picture picture) noexcept
{
    // Far from the addresses that the cache's own loaders use as keys.
    return (juce::int64) 0x51554c4f52000000 + (juce::int64) picture; // "QUELOR" and the picture
}

ControlPage controlPage()
{
    JUCE_ASSERT_MESSAGE_THREAD

    std::future<Knobs> knobsMade;

    // Started before the panel is decoded, so that both run at once.
    if (! allCached (knobPictures))
        knobsMade = std::async (std::launch::async, makeKnobs);

    ControlPage page;
    page.face = panel();

    // The cache frees pictures from a timer on the message thread, which cannot run between this
    // check and the reads after it. If one layer is gone all three are derived again, but share
    // keeps those that remain.
    if (allCached ({ Picture::faceDim, Picture::faceAmber, Picture::faceBlue }))
        page.layers = { cached (Picture::faceDim), cached (Picture::faceAmber), cached (Picture::faceBlue) };
    else
    {
        const auto made = panelPixels::deriveLayers (page.face);
        page.layers = { share (Picture::faceDim, made.faceDim), share (Picture::faceAmber, made.faceAmber), share (Picture::faceBlue, made.faceBlue) };
    }

    page.expanseGlow = cached (Picture::expanseGlow);

    if (page.expanseGlow.isNull())
        page.expanseGlow = share (Picture::expanseGlow, panelPixels::makeExpanseGlow (page.face));

    // The pictures are matched by position, with blue before amber here and amber before blue in
    // the layers above. Swapping two would still compile, as all are images.
    if (allCached ({ Picture::windowDim, Picture::windowBlue, Picture::windowAmber, Picture::windowGlow }))
        page.window = { cached (Picture::windowDim), cached (Picture::windowBlue), cached (Picture::windowAmber), cached (Picture::windowGlow) };
    else
    {
        const auto window = juce::Rectangle<int> (panelGeometry::windowWidth, panelGeometry::windowHeight);
        const auto glowArea = toJuce (panelGeometry::panelToWindow (panelGeometry::glow));
        const auto made = WindowLayers::sample (page.layers.faceDim, page.layers.faceBlue, page.layers.faceAmber, page.expanseGlow, window, glowArea);
        page.window = { share (Picture::windowDim, made.windowDim), share (Picture::windowBlue, made.windowBlue), share (Picture::windowAmber, made.windowAmber), share (Picture::windowGlow, made.windowGlow) };
    }

    // The future is valid only if the shades were missing. get() waits for the helper and passes
    // on any exception it threw. The returned shades can be dropped, because the cache now holds
    // them for the later call to knobs().
    if (knobsMade.valid())
        shareKnobs (knobsMade.get());

    return page;
}

Knobs knobs()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (allCached (knobPictures))
        return { { cached (Picture::knobTint), cached (Picture::knobLit) } };

    // Without a controlPage() call shortly before, the caller waits here for both knob pictures to
    // be decoded.
    return shareKnobs (makeKnobs());
}

juce::Image backPlate()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (auto halo = cached (Picture::halo); halo.isValid())
        return halo;

    return share (Picture::halo, pictureDecoder::decode (BinaryData::halo_png, (size_t) BinaryData::halo_pngSize));
}

juce::Image logo()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (auto image = cached (Picture::logo); image.isValid())
        return image;

    // Going through panel() reuses a cached panel, and otherwise leaves the newly decoded one in
    // the cache as well.
    return share (Picture::logo, panelPixels::makeLogo (panel()));
}
}
