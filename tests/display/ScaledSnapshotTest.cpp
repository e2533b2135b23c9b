// quelor-render's pictures of the editor at display scale 2, taken from a real
// X window through the VST3 interface, against the editor's own rendering at
// that scale, and against the 1x picture magnified.
#include "editor/PanelGeometry.h"
#include "processor/ParameterIds.h"
#include "processor/PlainValue.h"
#include "processor/Quelor.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const juce::File xvfbRun ("/usr/bin/xvfb-run");

struct Settings
{
    float strength;
    bool expanse;
};

class ScaledSnapshot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! xvfbRun.existsAsFile())
            GTEST_SKIP() << "xvfb-run is not installed";
    }

    // What quelor-render grabs from the screen at this display scale.
    juce::Image snapshot (const juce::String& scale, Settings settings) const
    {
        const auto picture = folder.getChildFile ("editor-" + scale + ".png");
        juce::ChildProcess process;
        EXPECT_TRUE (process.start (juce::StringArray { xvfbRun.getFullPathName(), "-a", "-s", "-screen 0 1280x1024x24", QUELOR_RENDER_EXECUTABLE, "--snapshot", picture.getFullPathName(), "--scale", scale, "--strength", juce::String (settings.strength), "--expanse", settings.expanse ? "on" : "off", "--plugin", QUELOR_VST3_BUNDLE }));
        const auto output = process.readAllProcessOutput();
        EXPECT_TRUE (process.waitForProcessToFinish (60000));
        EXPECT_EQ (process.getExitCode(), 0u) << output;
        return juce::ImageFileFormat::loadFrom (picture);
    }

    TemporaryFolder scratch { "quelor-scale-test" };
    const juce::File folder = scratch.folder;
};

// The editor painting itself in this process at the given scale, as the
// framework paints a window whose pixels are that many times denser: into an
// image of the window's device pixels, through a transform of exactly that scale.
juce::Image editorsOwnRendering (float scale, Settings settings)
{
    Quelor processor;
    setPlainValue (processor.parameters, parameterIds::strength, settings.strength);
    setPlainValue (processor.parameters, parameterIds::expanse, settings.expanse ? 1.0f : 0.0f);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    editor->setVisible (true);
    juce::Image picture (juce::Image::RGB, (int) std::ceil ((float) editor->getWidth() * scale), (int) std::ceil ((float) editor->getHeight() * scale), true);
    {
        juce::Graphics g (picture);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor->paintEntireComponent (g, true);
    }
    processor.editorBeingDeleted (editor.get());
    return picture;
}

float luma (juce::Colour c)
{
    return 0.2126f * c.getFloatRed() + 0.7152f * c.getFloatGreen() + 0.0722f * c.getFloatBlue();
}

// The mean square of what a 3 x 3 box blur takes out of the luma: the energy of
// the finest detail, the detail a magnified picture lacks.
double fineDetailEnergy (const juce::Image& image, juce::Rectangle<int> area)
{
    double sum = 0.0;
    int count = 0;
    for (int y = area.getY() + 1; y < area.getBottom() - 1; ++y)
        for (int x = area.getX() + 1; x < area.getRight() - 1; ++x)
        {
            float blurred = 0.0f;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    blurred += luma (image.getPixelAt (x + dx, y + dy));
            const double detail = luma (image.getPixelAt (x, y)) - blurred / 9.0f;
            sum += detail * detail;
            ++count;
        }
    return sum / count;
}

// The mean square of the luma steps inside each aligned 2 x 2 block of pixels:
// detail finer than one pixel of the 1x picture, which magnifying that picture
// cannot make (doubling its pixels gives none at all).
double subPixelDetailEnergy (const juce::Image& image, juce::Rectangle<int> area)
{
    double sum = 0.0;
    int count = 0;
    for (int y = area.getY() & ~1; y + 1 < area.getBottom(); y += 2)
        for (int x = area.getX() & ~1; x + 1 < area.getRight(); x += 2)
        {
            const auto corner = luma (image.getPixelAt (x, y));
            const double across = luma (image.getPixelAt (x + 1, y)) - corner;
            const double down = luma (image.getPixelAt (x, y + 1)) - corner;
            sum += across * across + down * down;
            count += 2;
        }
    return sum / count;
}

// The product name's rectangle in window pixels, grown to whole pixels, at a scale.
juce::Rectangle<int> productName (float scale)
{
    const auto area = panelGeometry::panelToWindow (panelGeometry::logo);
    return juce::Rectangle<float> (area.x, area.y, area.width, area.height).transformedBy (juce::AffineTransform::scale (scale)).getSmallestIntegerContainer();
}

struct Difference
{
    int largest = 0; // in 8-bit steps, over the three colour channels
    int pixelsOff = 0; // pixels that differ at all
};

Difference compare (const juce::Image& a, const juce::Image& b)
{
    Difference difference;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int d = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()) });
            difference.largest = std::max (difference.largest, d);
            difference.pixelsOff += d > 0 ? 1 : 0;
        }
    return difference;
}
}

TEST_F (ScaledSnapshot, TheWindowShowsTheEditorsOwnRenderingAtTheDisplaysScale)
{
    struct Case
    {
        const char* scale;
        Settings settings;
        int width, height;
    };
    // At 1.5 the editor is 640.5 pixels wide and the window 641: its last
    // column is only half covered, and only the columns it fills are compared.
    for (const auto& c : { Case { "2", { 40.0f, false }, 854, 640 }, Case { "2", { 100.0f, true }, 854, 640 }, Case { "1.5", { 40.0f, false }, 641, 480 } })
    {
        SCOPED_TRACE (juce::String ("scale ") + c.scale + ", Strength " + juce::String (c.settings.strength) + (c.settings.expanse ? ", Expanse on" : ", Expanse off"));
        const auto grabbed = snapshot (c.scale, c.settings);
        ASSERT_TRUE (grabbed.isValid());
        ASSERT_EQ (grabbed.getWidth(), c.width);
        ASSERT_EQ (grabbed.getHeight(), c.height);

        const float scale = juce::String (c.scale).getFloatValue();
        const auto own = editorsOwnRendering (scale, c.settings);
        ASSERT_EQ (own.getBounds(), grabbed.getBounds());
        const auto area = own.getBounds().withWidth ((int) std::floor (static_cast<float> (panelGeometry::windowWidth) * scale));
        const auto difference = compare (grabbed.getClippedImage (area), own.getClippedImage (area));
        std::cout << "scale " << c.scale << " against the editor's own: largest difference " << difference.largest << ", pixels off " << difference.pixelsOff << " of " << area.getWidth() * area.getHeight() << std::endl;
        EXPECT_EQ (difference.largest, 0);
    }
}

TEST_F (ScaledSnapshot, TheProductNameIsSharperThanTheOneTimesPictureMagnified)
{
    const Settings settings { 40.0f, false };
    const auto single = snapshot ("1", settings);
    const auto twice = snapshot ("2", settings);
    ASSERT_EQ (single.getWidth(), 427);
    ASSERT_EQ (twice.getWidth(), 854);

    // What a host without scaling support shows on the same screen: the 1x
    // picture magnified, smoothly and by plain pixel doubling.
    const auto smooth = single.rescaled (854, 640, juce::Graphics::highResamplingQuality);
    const auto doubled = single.rescaled (854, 640, juce::Graphics::lowResamplingQuality);

    // Doubling scores high on the first measure only through the steps at its
    // block edges, and nothing on the second; it is shown for the record.
    const auto name = productName (2.0f);
    const auto fine = fineDetailEnergy (twice, name), fineSmooth = fineDetailEnergy (smooth, name);
    const auto subPixel = subPixelDetailEnergy (twice, name), subPixelSmooth = subPixelDetailEnergy (smooth, name);
    std::cout << "fine detail in the product name: scale 2 " << fine << ", 1x magnified smoothly " << fineSmooth << ", 1x doubled " << fineDetailEnergy (doubled, name) << std::endl;
    std::cout << "sub-pixel detail in the product name: scale 2 " << subPixel << ", 1x magnified smoothly " << subPixelSmooth << ", 1x doubled " << subPixelDetailEnergy (doubled, name) << std::endl;
    EXPECT_GT (fine, 3.0 * fineSmooth);
    EXPECT_GT (subPixel, 3.0 * subPixelSmooth);
}
