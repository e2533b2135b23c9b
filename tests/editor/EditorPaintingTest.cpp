#include "editor/JuceRectangles.h"
#include "support/EditorHarness.h"
#include "support/Pictures.h"
#include "support/StraightPixels.h"

#include <optional>

namespace
{
constexpr float strengths[] = { 0.0f, 40.0f, 100.0f };

// The control page composed from the plain-formula images by the layer table:
// unlit panel; cool layer at Strength/100 while Expanse is on; warm layer at
// Strength/100; the lamp glow at full opacity while Expanse is on.
class ControlPage : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const auto face = pictures::face();
        reference = new straight::Panel (face);
        glow = new juce::Image (straight::expanseGlow (face));
    }

    static void TearDownTestSuite()
    {
        delete reference;
        delete glow;
        reference = nullptr;
        glow = nullptr;
    }

    static juce::Image expectedPage (float strength, bool expanse, int width = 427, int height = 320)
    {
        juce::Image page (juce::Image::ARGB, width, height, true);
        juce::Graphics g (page);
        const juce::Rectangle<float> window { 0.0f, 0.0f, (float) width, (float) height };

        g.drawImage (reference->faceDim, window);

        if (expanse)
        {
            g.setOpacity (strength / 100.0f);
            g.drawImage (reference->faceBlue, window);
        }

        g.setOpacity (strength / 100.0f);
        g.drawImage (reference->faceAmber, window);
        g.setOpacity (1.0f);

        if (expanse)
            g.drawImage (*glow, glowArea ((float) width, (float) height));

        return page;
    }

    // The panel's glow rectangle (613, 266, 222, 54) in a window of the given
    // size, worked out here apart from the editor's own mapping.
    static juce::Rectangle<float> glowArea (float width = 427.0f, float height = 320.0f)
    {
        return { width * 613.0f / 1448.0f, height * 266.0f / 1086.0f, width * 222.0f / 1448.0f, height * 54.0f / 1086.0f };
    }

    // Window pixels that no child paints over.
    static bool uncovered (int x, int y)
    {
        for (const auto& child : { panelGeometry::dial, panelGeometry::aboutLink })
            if (toJuce (child).contains (x, y))
                return false;

        return true;
    }

    // A window pixel over which the panel is lit throughout (warm or cool by
    // `warm`) and far from the glow, with a strong step between unlit and lit.
    static std::optional<juce::Point<int>> findPixel (bool warm)
    {
        const auto glowBox = glowArea().toNearestInt().expanded (3);

        for (int y = 4; y < 316; ++y)
            for (int x = 4; x < 423; ++x)
            {
                if (! uncovered (x, y) || glowBox.contains (x, y))
                    continue;

                const int px = (int) (((float) x + 0.5f) * 1448.0f / 427.0f), py = (int) (((float) y + 0.5f) * 1086.0f / 320.0f);
                bool fits = true;
                int step = 255;

                for (int dy = -3; dy <= 3 && fits; ++dy)
                    for (int dx = -3; dx <= 3 && fits; ++dx)
                    {
                        const auto dim = reference->faceDim.getPixelAt (px + dx, py + dy);
                        const auto amber = reference->faceAmber.getPixelAt (px + dx, py + dy);
                        const auto blue = reference->faceBlue.getPixelAt (px + dx, py + dy);
                        fits = warm ? amber.getAlpha() == 255 : amber.getAlpha() == 0;
                        const auto lit = warm ? amber : blue;
                        step = std::min (step, warm ? lit.getRed() - dim.getRed() : lit.getBlue() - dim.getBlue());
                    }

                if (fits && step > 60)
                    return juce::Point<int> { x, y };
            }

        return std::nullopt;
    }

    static inline straight::Panel* reference = nullptr;
    static inline juce::Image* glow = nullptr;
};

// The pixels of the editor at each Strength and Expanse setting.
struct Probe
{
    juce::Colour at[3][2]; // [strength index][expanse]
};

Probe probe (juce::Point<int> p)
{
    Probe result;

    for (int e = 0; e < 2; ++e)
    {
        EditorHarness h;
        h.automate (parameterIds::expanse, (float) e);

        for (int s = 0; s < 3; ++s)
        {
            h.automate (parameterIds::strength, strengths[s]);
            result.at[s][e] = h.snapshot().getPixelAt (p.x, p.y);
        }
    }

    return result;
}

// c40 lies 40 % of the way from c0 to c100 in every channel.
void expectFortyPercent (juce::Colour c0, juce::Colour c40, juce::Colour c100, const char* what)
{
    EXPECT_NEAR (c40.getRed(), 0.6f * c0.getRed() + 0.4f * c100.getRed(), 2.0f) << what;
    EXPECT_NEAR (c40.getGreen(), 0.6f * c0.getGreen() + 0.4f * c100.getGreen(), 2.0f) << what;
    EXPECT_NEAR (c40.getBlue(), 0.6f * c0.getBlue() + 0.4f * c100.getBlue(), 2.0f) << what;
}

void expectClose (juce::Colour a, juce::Colour b, int tolerance, const char* what)
{
    EXPECT_NEAR (a.getRed(), b.getRed(), tolerance) << what;
    EXPECT_NEAR (a.getGreen(), b.getGreen(), tolerance) << what;
    EXPECT_NEAR (a.getBlue(), b.getBlue(), tolerance) << what;
}
}

TEST_F (ControlPage, WarmLightsFollowStrengthWhateverExpanse)
{
    const auto p = findPixel (true);
    ASSERT_TRUE (p.has_value()) << "the panel has warm lights";
    const auto c = probe (*p);

    EXPECT_GT (c.at[2][0].getRed(), c.at[0][0].getRed() + 40) << "lit at Strength 100";
    expectFortyPercent (c.at[0][0], c.at[1][0], c.at[2][0], "Strength 40 fades in 40 %");

    for (int s = 0; s < 3; ++s)
        expectClose (c.at[s][1], c.at[s][0], 1, "Expanse leaves the warm lights alone");
}

TEST_F (ControlPage, CoolLightsFollowStrengthOnlyWithExpanse)
{
    const auto p = findPixel (false);
    ASSERT_TRUE (p.has_value()) << "the panel has cool lights";
    const auto c = probe (*p);

    EXPECT_EQ (c.at[1][0], c.at[0][0]) << "Expanse off: unlit at every Strength";
    EXPECT_EQ (c.at[2][0], c.at[0][0]);
    EXPECT_EQ (c.at[0][1], c.at[0][0]) << "Expanse on at Strength 0: still unlit";
    EXPECT_GT (c.at[2][1].getBlue(), c.at[0][1].getBlue() + 40) << "Expanse on, Strength 100: lit";
    expectFortyPercent (c.at[0][1], c.at[1][1], c.at[2][1], "Expanse on, Strength 40 fades in 40 %");
}

TEST_F (ControlPage, LampLetteringGlowsWithExpanseAtFullOpacity)
{
    const auto area = glowArea().toNearestInt();
    const juce::Colour paleCyan (0xffacffff);

    // The glow window's most cyan pixel with Expanse on: the lettering.
    EditorHarness h;
    h.automate (parameterIds::expanse, 1.0f);
    h.automate (parameterIds::strength, 0.0f);
    const auto lit = h.snapshot();
    juce::Point<int> letter;
    int best = 1 << 30;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = lit.getPixelAt (x, y);
            const int distance = std::abs (c.getRed() - paleCyan.getRed()) + std::abs (c.getGreen() - 255) + std::abs (c.getBlue() - 255);

            if (distance < best)
                best = distance, letter = { x, y };
        }

    const auto c = probe (letter);
    expectClose (c.at[0][1], paleCyan, 30, "pale cyan letters at Strength 0");
    expectClose (c.at[2][1], paleCyan, 30, "and at Strength 100");

    // Without the glow the lettering shows as painted: near white, not cyan.
    for (int s = 0; s < 3; ++s)
        EXPECT_GT (c.at[s][0].getRed(), paleCyan.getRed() + 40) << "no glow with Expanse off, Strength " << strengths[s];
}

TEST_F (ControlPage, EditorComposesTheSameImagesAsThePlainFormulas)
{
    // At its own size and at one a host imposes, where the layers are drawn
    // from the panel-sized images directly.
    for (const auto& [width, height] : { std::pair { 427, 320 }, { 854, 640 } })
        for (const bool expanse : { false, true })
            for (const auto strength : strengths)
            {
                EditorHarness h;
                h.editor->setSize (width, height);
                h.automate (parameterIds::expanse, expanse ? 1.0f : 0.0f);
                h.automate (parameterIds::strength, strength);
                const auto actual = h.snapshot();
                const auto expected = expectedPage (strength, expanse, width, height);

                int differing = 0;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        differing += uncovered (x, y) && actual.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;

                EXPECT_EQ (differing, 0) << width << " x " << height << ", Strength " << strength << ", Expanse " << expanse;
            }
}

TEST_F (ControlPage, AboutPageShowsTheBackPlateAndCreditsWhateverTheControls)
{
    EditorHarness h;
    h.turnPage();
    const auto page = h.snapshot();

    // The back plate's transparent corner shows the black fill.
    EXPECT_EQ (page.getPixelAt (0, 0), juce::Colour (0xff000000));

    // Light text on the dark plate where the credits stand: the maker's line at
    // design row 63 to 87 (window rows 39 to 54) and the credit line at 328 to
    // 353 (rows 205 to 220); none in the empty band between them below the links.
    const auto lightPixels = [&page] (int top, int bottom)
    {
        int count = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x < 427; ++x)
                count += page.getPixelAt (x, y).getBrightness() > 0.7f ? 1 : 0;
        return count;
    };

    EXPECT_GT (lightPixels (39, 54), 40) << "KORVANDE AUDIO";
    EXPECT_GT (lightPixels (57, 82), 40) << "the logo";
    EXPECT_GT (lightPixels (205, 220), 40) << "the credit line";
    EXPECT_GT (lightPixels (225, 252), 40) << "the trademark lines";

    EditorHarness other;
    other.automate (parameterIds::strength, 100.0f);
    other.automate (parameterIds::expanse, 1.0f);
    other.turnPage();
    EXPECT_EQ (pictures::firstDifference (other.snapshot(), page), "");
}
