/*
 * Pins what a host sees of a freshly built processor's parameters, and how they behave. The first
 * test walks the table of expected metadata side by side with the processor's own list. The later
 * ones fetch single parameters from the tree by id and check the step size, the bypass link and
 * the conversion between value and text. Each test builds its own processor, so a moved value
 * cannot reach the next.
 */
#include "processor/Quelor.h"

#include <gtest/gtest.h>

namespace
{
struct ExpectedParameter
{
    const char* id;
    const char* name;
    float minimum, maximum, interval, defaultValue;
    const char* label;
};

// What hosts list, in this order.
const ExpectedParameter expected[] = {
    { "strength", "Strength", 0.0f, 100.0f, 0.01f, 40.0f, "%" },
    { "expanse", "Expanse", 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "bypass", "Bypass", 0.0f, 1.0f, 1.0f, 0.0f, "" },
};
}

TEST (ParameterLayout, HostSeesThreeParametersInOrderWithTheirRangesDefaultsAndLabels)
{
    Quelor processor;
    const auto& list = processor.getParameters();
    // An ASSERT, because the loop below uses the list's index on the table and would run past its
    // end if the list were longer.
    ASSERT_EQ (list.size(), static_cast<int> (std::size (expected)));

    for (int index = 0; index < list.size(); ++index)
    {
        const auto& want = expected[index];
        SCOPED_TRACE (want.id);
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (list[index]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getParameterID(), want.id);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_EQ (parameter->getName (100), want.name);
        EXPECT_EQ (parameter->getLabel(), want.label);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());
        EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);

        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, want.minimum);
        EXPECT_FLOAT_EQ (range.end, want.maximum);
        EXPECT_FLOAT_EQ (range.skew, 1.0f);
        EXPECT_FALSE (range.symmetricSkew);
        // The default comes back normalised and has to pass through the range first: 0.4 for
        // strength becomes 40.
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (parameter->getDefaultValue()), want.defaultValue);
        EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue (want.id)->load(), want.defaultValue);
    }

    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("strength")->load(), 40.0f);
    EXPECT_EQ (processor.parameters.getRawParameterValue ("width"), nullptr);
}

TEST (ParameterLayout, StrengthMovesInHundredthsAndShowsTwoDecimals)
{
    Quelor processor;
    auto* strength = processor.parameters.getParameter ("strength");

    EXPECT_FLOAT_EQ (strength->getNormalisableRange().interval, 0.01f);
    // A host's arbitrary normalised value lands on a multiple of 0.01.
    for (const float normalised : { 0.123456f, 0.5f, 0.99999f, 0.0f, 1.0f })
    {
        strength->setValueNotifyingHost (normalised);
        const auto plain = processor.parameters.getRawParameterValue ("strength")->load();
        // For 0.123456 the unsnapped value would be 12.3456; it has to land on 12.35, which is
        // 1235 hundredths. The tolerance leaves room for float rounding, about 0.001 near 10000.
        EXPECT_NEAR (plain * 100.0f, std::round (plain * 100.0f), 1e-2f) << normalised;
        EXPECT_GE (plain, 0.0f);
        EXPECT_LE (plain, 100.0f);
    }
    strength->setValueNotifyingHost (0.4f);
    EXPECT_EQ (strength->getText (strength->getValue(), 100), "40.00");
}

TEST (ParameterLayout, BypassParameterIsTheTreesBypass)
{
    Quelor processor;
    // Compares pointers: the host must be handed the very object that the tree holds, not a second
    // parameter with equal values.
    EXPECT_EQ (processor.getBypassParameter(), processor.parameters.getParameter ("bypass"));
}

TEST (ParameterLayout, ValuesSurviveTheTripToTextAndBack)
{
    Quelor processor;
    struct Case
    {
        const char* id;
        std::vector<float> normalisedValues;
    };
    // The strength values are whole hundredths of a percent, such as 0.1234 for 12.34, so two
    // decimals lose nothing. A value like 0.12345 would not come back within the tolerance.
    const Case cases[] = {
        { "strength", { 0.0f, 0.0001f, 0.1234f, 0.4f, 0.5f, 0.9999f, 1.0f } },
        { "expanse", { 0.0f, 1.0f } },
        { "bypass", { 0.0f, 1.0f } },
    };
    for (const auto& c : cases)
        for (const float value : c.normalisedValues)
        {
            auto* parameter = processor.parameters.getParameter (c.id);
            const auto text = parameter->getText (value, 1024);
            EXPECT_NEAR (parameter->getValueForText (text), value, 1e-6f) << c.id << " " << text;
        }
}
