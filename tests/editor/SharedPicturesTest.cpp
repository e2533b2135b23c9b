// Editors share their pictures through the framework's image cache: made once,
// kept while an editor holds them and for a while after, then freed.
#include "editor/EditorPictures.h"
#include "support/EditorHarness.h"
#include "support/Pictures.h"
#include "support/StraightPixels.h"

#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace
{
using editorPictures::Picture;

// What the control page and the dial hold from the moment an editor opens.
const Picture controlPagePictures[] = { Picture::face, Picture::faceDim, Picture::faceAmber, Picture::faceBlue, Picture::expanseGlow, Picture::windowDim, Picture::windowBlue, Picture::windowAmber, Picture::windowGlow, Picture::knobTint, Picture::knobLit };

// What the About page adds when it is first shown.
const Picture aboutPagePictures[] = { Picture::halo, Picture::logo };

// The processor time the whole process (helper threads included) spends on `work`.
template <typename Work>
double processorSeconds (Work&& work)
{
    const auto start = std::clock();
    work();
    return (double) (std::clock() - start) / CLOCKS_PER_SEC;
}

// An opening that makes nothing costs a small part of one that decodes and
// derives every picture (half a percent here, page turn included); making any
// one of the pictures but the small glow again costs at least a tenth.
constexpr double madeNothingShare = 0.05;

juce::Image inCache (Picture picture)
{
    return juce::ImageCache::getFromHashCode (editorPictures::cacheKey (picture));
}

// Whether anything wrote to a picture's pixels, and whether they were freed.
// Kept alive to the end of the run, so a picture that outlives its test still
// has a live listener.
struct PixelWatch final : juce::ImagePixelData::Listener
{
    void imageDataChanged (juce::ImagePixelData*) override { ++writes; }
    void imageDataBeingDeleted (juce::ImagePixelData*) override { freed = true; }

    int writes = 0;
    bool freed = false;
};

PixelWatch& watch (const juce::Image& image)
{
    static std::vector<std::unique_ptr<PixelWatch>> watches;
    watches.push_back (std::make_unique<PixelWatch>());
    image.getPixelData()->listeners.add (watches.back().get());
    return *watches.back();
}

// A cache with none of the editor's pictures: no editor is open, and what the
// earlier tests left there is let go.
void startCold()
{
    juce::ImageCache::releaseUnusedImages();

    for (const auto picture : controlPagePictures)
        EXPECT_TRUE (inCache (picture).isNull()) << "picture " << (int) picture << " is still held";
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// The About page's rows that show the back plate alone (above the maker's
// name, below the page toggle), drawn here as the page is specified: black,
// then the plate without its margin stretched over the 768 x 512 design space,
// which is stretched over the window. The plate is the framework's decoding.
juce::Image expectedPlateRows()
{
    juce::Image page (juce::Image::ARGB, 427, 320, true);
    juce::Graphics g (page);
    g.addTransform (juce::AffineTransform::scale (427.0f / 768.0f, 320.0f / 512.0f));
    g.fillAll (juce::Colours::black);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (pictures::halo(), 0, 0, 768, 512, 8, 10, 1432, 1066, false);
    return page;
}

std::string firstDifferenceInRows (const juce::Image& a, const juce::Image& b, juce::Range<int> rows)
{
    return pictures::firstDifference (a.getClippedImage ({ 0, rows.getStart(), a.getWidth(), rows.getLength() }).createCopy(),
                                      b.getClippedImage ({ 0, rows.getStart(), b.getWidth(), rows.getLength() }).createCopy());
}
}

TEST (SharedPictures, TwoOpenEditorsUseTheSamePicturesAndNeverWriteThem)
{
    startCold();
    std::unique_ptr<EditorHarness> firstOpened;
    const auto coldOpening = processorSeconds ([&]
                                               { firstOpened = std::make_unique<EditorHarness>(); });
    auto& first = *firstOpened;
    first.turnPage();

    // Every picture is in the cache once the first editor has shown both pages.
    std::map<Picture, juce::ImagePixelData*> pixels;
    std::map<Picture, int> holders;
    std::map<Picture, PixelWatch*> watches;

    for (const auto& list : { std::vector<Picture> (std::begin (controlPagePictures), std::end (controlPagePictures)), std::vector<Picture> (std::begin (aboutPagePictures), std::end (aboutPagePictures)) })
        for (const auto picture : list)
        {
            const auto image = inCache (picture);
            ASSERT_TRUE (image.isValid()) << "picture " << (int) picture;
            pixels[picture] = image.getPixelData().get();
            holders[picture] = image.getReferenceCount();
            watches[picture] = &watch (image);
        }

    // A second editor makes nothing, which costs next to nothing, and takes
    // the same pixel data (a picture made again would have left the cached
    // one's holders as they were).
    std::unique_ptr<EditorHarness> secondOpened;
    const auto openingAgain = processorSeconds ([&]
                                                {
                                                    secondOpened = std::make_unique<EditorHarness>();
                                                    secondOpened->turnPage(); });
    auto& second = *secondOpened;
    EXPECT_LT (openingAgain, madeNothingShare * coldOpening) << "opening again and turning the page took " << openingAgain << " s, the first opening " << coldOpening << " s";
    second.automate (parameterIds::strength, 100.0f);
    second.automate (parameterIds::expanse, 1.0f);

    for (const auto& [picture, data] : pixels)
    {
        const auto image = inCache (picture);
        EXPECT_EQ (image.getPixelData().get(), data) << "picture " << (int) picture;
        EXPECT_GT (image.getReferenceCount(), holders[picture]) << "picture " << (int) picture << " is held by the second editor";
    }

    // Painting both pages of both editors, and a knob drag, only read them.
    for (auto* h : { &first, &second })
    {
        h->snapshot();
        h->turnPage();
        h->automate (parameterIds::strength, 63.0f);
        h->snapshot();
    }

    for (const auto& [picture, w] : watches)
        EXPECT_EQ (w->writes, 0) << "picture " << (int) picture << " was written after it was shared";
}

TEST (SharedPictures, KeptAfterTheLastEditorClosesUntilTheTimeoutThenFreed)
{
    startCold();
    std::map<Picture, juce::ImagePixelData*> pixels;
    std::map<Picture, PixelWatch*> watches;

    {
        EditorHarness first, second;
        first.turnPage();

        for (const auto& list : { std::vector<Picture> (std::begin (controlPagePictures), std::end (controlPagePictures)), std::vector<Picture> (std::begin (aboutPagePictures), std::end (aboutPagePictures)) })
            for (const auto picture : list)
            {
                const auto image = inCache (picture);
                ASSERT_TRUE (image.isValid());
                pixels[picture] = image.getPixelData().get();
                watches[picture] = &watch (image);
            }
    }

    // Both closed, well within the timeout: an editor opened again finds them.
    {
        EditorHarness again;
        again.turnPage();

        for (const auto& [picture, data] : pixels)
            EXPECT_EQ (inCache (picture).getPixelData().get(), data) << "picture " << (int) picture << " was made again";
    }

    for (const auto& [picture, w] : watches)
        EXPECT_FALSE (w->freed) << "picture " << (int) picture;

    // With a short timeout, the cache's next look (every two seconds) lets them go.
    juce::ImageCache::setCacheTimeout (100);
    const auto allFreed = [&watches]
    {
        for (const auto& entry : watches)
            if (! entry.second->freed)
                return false;

        return true;
    };

    for (int waited = 0; waited < 6000 && ! allFreed(); waited += 250)
        pumpMessages (250);

    for (const auto& [picture, w] : watches)
        EXPECT_TRUE (w->freed) << "picture " << (int) picture << " is still in memory";

    for (const auto& [picture, data] : pixels)
        EXPECT_TRUE (inCache (picture).isNull()) << "picture " << (int) picture;

    juce::ImageCache::setCacheTimeout (editorPictures::keptAfterUseMilliseconds);
}

TEST (SharedPictures, BackPlateDecodedOnTheFirstTurnAndTheSameOnEveryOpening)
{
    startCold();
    juce::Image firstOpening;

    {
        EditorHarness h;
        EXPECT_TRUE (inCache (Picture::halo).isNull()) << "opening the editor does not decode the back plate";
        EXPECT_TRUE (inCache (Picture::logo).isNull());

        h.turnPage();
        EXPECT_TRUE (inCache (Picture::halo).isValid()) << "the first turn does";
        EXPECT_TRUE (inCache (Picture::logo).isValid());
        firstOpening = h.snapshot();
    }

    // The plate alone, where no text or link lies over it.
    const auto expected = expectedPlateRows();
    EXPECT_EQ (firstDifferenceInRows (firstOpening, expected, { 0, 37 }), "") << "above the maker's name";
    EXPECT_EQ (firstDifferenceInRows (firstOpening, expected, { 290, 320 }), "") << "below the page toggle";

    // A later opening shows the page from the shared pictures, pixel for pixel.
    EditorHarness later;
    later.turnPage();
    EXPECT_EQ (pictures::firstDifference (later.snapshot(), firstOpening), "");

    // And so does the second turn of the same editor.
    later.turnPage();
    later.turnPage();
    EXPECT_EQ (pictures::firstDifference (later.snapshot(), firstOpening), "");
}

TEST (SharedPictures, ADialAloneMakesTheKnobPicturesTheEditorWouldShare)
{
    startCold();

    {
        Dial dial;
        for (const auto picture : { Picture::knobTint, Picture::knobLit })
            EXPECT_TRUE (inCache (picture).isValid()) << "picture " << (int) picture;
        EXPECT_TRUE (inCache (Picture::face).isNull()) << "a dial needs no panel";
    }

    // The shades of the pictures the framework's loader, crop and scaling give.
    const auto knobs = editorPictures::knobs();
    const auto straightShades = KnobPixels::prepare (straight::loadKnob (BinaryData::neutral_png, BinaryData::neutral_pngSize), straight::loadKnob (BinaryData::amber_png, BinaryData::amber_pngSize));
    EXPECT_EQ (pictures::firstDifference (knobs.shades.tint, straightShades.tint), "");
    EXPECT_EQ (pictures::firstDifference (knobs.shades.lit, straightShades.lit), "");
}
