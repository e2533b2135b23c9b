#include "editor/Dial.h"
#include "editor/KnobSector.h"
#include "support/Pictures.h"
#include "support/StraightPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float degrees = 3.14159265f / 180.0f;

// A dial as the editor has it: range 0 to 100, here at the frame's own size so
// that a snapshot shows the frame pixel for pixel under the pointer.
class DialTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        neutral = new juce::Image (straight::loadKnob (BinaryData::neutral_png, BinaryData::neutral_pngSize));
        amber = new juce::Image (straight::loadKnob (BinaryData::amber_png, BinaryData::amber_pngSize));
    }

    static void TearDownTestSuite()
    {
        delete neutral;
        delete amber;
        neutral = amber = nullptr;
    }

    DialTest()
    {
        dial.setRange (0.0, 100.0);
        dial.setBounds (0, 0, 300, 300);
    }

    // Paints the dial at Strength 100 v and returns what it drew.
    juce::Image paintAt (double v)
    {
        dial.setValue (100.0 * v, juce::dontSendNotification);
        return dial.createComponentSnapshot (dial.getLocalBounds());
    }

    const juce::Image& frameAt (double v)
    {
        paintAt (v);
        return dial.getKnobFrame();
    }

    // The frame pixel in direction `angle` (clockwise from the top) at `radius` from the centre.
    static juce::Point<int> pixelAt (float angle, float radius)
    {
        return { (int) std::floor (150.0f + radius * std::sin (angle)), (int) std::floor (150.0f - radius * std::cos (angle)) };
    }

    static inline juce::Image* neutral = nullptr;
    static inline juce::Image* amber = nullptr;
    Dial dial;
};

const void* pixelData (const juce::Image& image)
{
    return image.getPixelData().get();
}
}

TEST_F (DialTest, KnobPicturesAreCroppedToThreeHundredSquareWithAlpha)
{
    for (const auto* knob : { neutral, amber })
    {
        EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (0, 0, 300, 300));
        EXPECT_TRUE (knob->hasAlphaChannel());
        EXPECT_EQ (knob->getPixelAt (2, 2).getAlpha(), 0) << "the crop's corners lie outside the knob";
        EXPECT_GT (knob->getPixelAt (150, 150).getAlpha(), 250) << "the crop is centred on the knob";
    }
}

TEST_F (DialTest, FrameMatchesThePlainFormulaAtEveryKindOfValue)
{
    // The ends, the ramp's knee at 1/12, the first full sector at 1/7, the
    // pointer straight up, and values between them, some a step of 0.01 % apart.
    std::vector<float> values { 0.0f, 0.0001f, 0.01f, 1.0f / 12.0f, 0.0834f, 1.0f / 7.0f, 0.25f, 0.4f, 0.5f, 0.5001f, 0.77f, 0.9999f, 1.0f };
    juce::Random random (3);

    for (int i = 0; i < 12; ++i)
        values.push_back (random.nextFloat());

    for (const auto v : values)
        EXPECT_EQ (pictures::firstDifference (frameAt (v), straight::knobFrame (*neutral, *amber, (float) (100.0 * v / 100.0))), "") << "v = " << v;
}

TEST (KnobTurn, WrapsAnglesExactlyAsRemainderf)
{
    constexpr float turn = 6.2831855f;
    const float half = turn * 0.5f;
    std::vector<float> angles { 0.0f, -0.0f, half, -half, std::nextafter (half, 10.0f), std::nextafter (-half, -10.0f), std::nextafter (half, 0.0f), turn, -turn, 1.5f * turn, 2.0f * turn, -7.0f * turn + 0.1f, 1.0e6f };

    // Every angle a frame can ask for lies from -pi to 2 pi; walk that range densely.
    for (float a = -3.2f; a < 6.3f; a += 1.0e-5f)
        angles.push_back (a);

    for (const auto a : angles)
        ASSERT_EQ (KnobPixels::wrapToHalfTurn (a), std::remainder (a, turn)) << "angle " << a;
}

namespace
{
// The sector's weight at `offset` degrees from its centre, for a value v.
float weightAtDegrees (double v, double offset)
{
    return knobSector::Sector ((float) v).weightAt ((float) (offset * 3.14159265358979323846 / 180.0));
}

double smoothstep (double t)
{
    return t * t * (3.0 - 2.0 * t);
}
}

TEST (KnobSector, WeightIsZeroBeyondTheRimFullInsideItAndHalfStraightDownAtOneHalf)
{
    // The lit part has no weight from v x 210 degrees off its centre, full
    // weight within v x 180 - (1 - v) x 30 degrees (once v reaches 1/7), and
    // straight down, v x 180 degrees off the centre, the smoothstep of v.
    for (const double v : { 1.0 / 7.0, 0.2, 0.25, 0.5, 0.6, 0.77, 0.85 })
    {
        const double zeroFrom = v * 210.0, fullUpTo = v * 180.0 - (1.0 - v) * 30.0;

        for (const double side : { -1.0, 1.0 })
        {
            if (zeroFrom < 179.0)
            {
                EXPECT_EQ (weightAtDegrees (v, side * (zeroFrom + 0.01)), 0.0f) << "v = " << v;
                EXPECT_GT (weightAtDegrees (v, side * (zeroFrom - 0.5)), 0.0f) << "v = " << v;
            }

            if (fullUpTo > 0.01)
            {
                EXPECT_EQ (weightAtDegrees (v, side * (fullUpTo - 0.01)), 1.0f) << "v = " << v;
            }

            EXPECT_NEAR (weightAtDegrees (v, 0.0), 1.0f, 1.0e-6f) << "v = " << v;
            EXPECT_LT (weightAtDegrees (v, side * (fullUpTo + 0.5)), 1.0f) << "v = " << v;
            EXPECT_NEAR (weightAtDegrees (v, side * v * 180.0), smoothstep (v), 2.0e-6) << "straight down, v = " << v;
        }
    }

    EXPECT_NEAR (weightAtDegrees (0.5, 90.0), 0.5f, 1.0e-6f);
}

TEST (KnobSector, WeightFallsSmoothlyOverThirtyDegreesAndFadesInBelowOneTwelfth)
{
    // Through the rim the weight is the smoothstep of the share of the 30
    // degree edge still lit, scaled by 12 v while v is below 1/12; worked out
    // here in degrees and double precision.
    for (const double v : { 0.0, 0.01, 0.05, 0.08, 1.0 / 12.0, 0.09, 0.1, 0.3, 0.5, 0.9, 1.0 })
        for (double offset = -180.0; offset <= 180.0; offset += 2.5)
        {
            const double share = std::clamp ((v * 180.0 - std::abs (offset)) / 30.0 + v, 0.0, 1.0);
            const double expected = smoothstep (std::min (12.0 * v, 1.0) * share);
            EXPECT_NEAR (weightAtDegrees (v, offset), expected, 2.0e-6) << "v = " << v << ", " << offset << " degrees off the centre";
        }
}

TEST_F (DialTest, SectorIsDarkAtZeroFullAtOneAndHalfAroundAtOneHalf)
{
    const auto unlit = straight::knobFrame (*neutral, *amber, 0.0f);
    const auto lit = straight::knobFrame (*neutral, *amber, 1.0f);

    // At 0 the whole knob is cool grey; at 1 it is the lit picture everywhere.
    const auto& atZero = frameAt (0.0);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
        {
            const auto c = atZero.getPixelAt (x, y);
            ASSERT_LE (c.getRed(), c.getBlue()) << "no amber at v = 0, pixel " << x << ", " << y;
        }

    const auto& atOne = frameAt (1.0);
    for (int y = 0; y < 300; y += 3)
        for (int x = 0; x < 300; x += 3)
        {
            const auto expected = amber->getPixelAt (x, y);
            const auto actual = atOne.getPixelAt (x, y);

            if (expected.getAlpha() >= 128)
            {
                ASSERT_NEAR (actual.getRed(), expected.getRed(), 2) << x << ", " << y;
                ASSERT_NEAR (actual.getGreen(), expected.getGreen(), 2) << x << ", " << y;
                ASSERT_NEAR (actual.getBlue(), expected.getBlue(), 2) << x << ", " << y;
            }
        }

    // At 0.5 the sector covers the left half from 15 degrees past the bottom to 15
    // degrees before the top; the right half stays unlit; straight down is half lit.
    const auto& half = frameAt (0.5);

    for (float radius = 40.0f; radius <= 140.0f; radius += 10.0f)
    {
        for (float angle = -160.0f; angle <= -20.0f; angle += 10.0f)
        {
            const auto p = pixelAt (angle * degrees, radius);
            EXPECT_EQ (half.getPixelAt (p.x, p.y), lit.getPixelAt (p.x, p.y)) << "lit at " << angle << " degrees, radius " << radius;
        }

        for (float angle = 20.0f; angle <= 160.0f; angle += 10.0f)
        {
            const auto p = pixelAt (angle * degrees, radius);
            EXPECT_EQ (half.getPixelAt (p.x, p.y), unlit.getPixelAt (p.x, p.y)) << "unlit at " << angle << " degrees, radius " << radius;
        }
    }

    for (int y = 200; y < 270; y += 7)
    {
        // Column 149 and 150 straddle straight down; either blends the two halfway.
        const auto expected = unlit.getPixelAt (150, y).interpolatedWith (lit.getPixelAt (150, y), 0.5f);
        const auto actual = half.getPixelAt (150, y);
        EXPECT_NEAR (actual.getRed(), expected.getRed(), 8) << "row " << y;
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 8) << "row " << y;
    }
}

TEST_F (DialTest, RebuildsTheFrameOncePerValue)
{
    paintAt (0.4);
    const auto* first = pixelData (dial.getKnobFrame());
    ASSERT_NE (first, nullptr);

    paintAt (0.4);
    paintAt (0.4);
    EXPECT_EQ (pixelData (dial.getKnobFrame()), first) << "unchanged value: the cached frame is reused";

    const auto previous = dial.getKnobFrame();
    paintAt (0.4001);
    EXPECT_NE (pixelData (dial.getKnobFrame()), first) << "a step of 0.01 % rebuilds";
    EXPECT_EQ (pictures::firstDifference (dial.getKnobFrame(), straight::knobFrame (*neutral, *amber, (float) (40.01 / 100.0))), "");
    EXPECT_NE (pictures::firstDifference (dial.getKnobFrame(), previous), "") << "and the new frame shows the new value";

    const auto* second = pixelData (dial.getKnobFrame());
    paintAt (0.4001);
    EXPECT_EQ (pixelData (dial.getKnobFrame()), second);
}

TEST_F (DialTest, PointerSweepsThreeHundredThirtyDegreesFromTheBottom)
{
    // The ivory pointer sits on the cap, from 0.215 to 0.308 of the width out.
    const std::pair<double, float> cases[] = { { 0.0, -165.0f }, { 0.5, 0.0f }, { 1.0, 165.0f }, { 0.25, -82.5f } };

    for (const auto& [v, angle] : cases)
    {
        const auto painted = paintAt (v);
        const auto& frame = dial.getKnobFrame();

        const auto onPointer = pixelAt (angle * degrees, 0.26f * 300.0f);
        const auto ivory = painted.getPixelAt (onPointer.x, onPointer.y);
        EXPECT_GE (ivory.getRed(), 235) << "v = " << v;
        EXPECT_GE (ivory.getGreen(), 235) << "v = " << v;
        EXPECT_GE (ivory.getBlue(), 215) << "v = " << v;

        // Opposite the pointer, and beyond its outer end, the frame shows unchanged.
        for (const auto& p : { pixelAt ((angle + 180.0f) * degrees, 0.26f * 300.0f), pixelAt (angle * degrees, 0.36f * 300.0f) })
            EXPECT_EQ (painted.getPixelAt (p.x, p.y), frame.getPixelAt (p.x, p.y)) << "v = " << v;
    }
}

TEST_F (DialTest, StretchesItsFrameAndKeepsThePointerRadiiOnTheWidth)
{
    dial.setBounds (0, 0, 200, 100);
    const auto painted = paintAt (0.5);

    // Straight up from the centre (100, 50): the pointer runs from 43 to 61.6 px
    // out, measured on the width, so it leaves the 100 px tall component.
    EXPECT_GE (painted.getPixelAt (100, 50 - 45).getGreen(), 235);
    EXPECT_EQ (painted.getPixelAt (1, 1).getAlpha(), 0) << "the frame's transparent corner";
    EXPECT_GT (painted.getPixelAt (30, 50).getAlpha(), 200) << "the knob's disc, stretched across";
}
