#include "editor/Dial.h"
#include "editor/Editor.h"
#include "editor/KnobPixels.h"
#include "editor/PanelPixels.h"
#include "editor/PictureDecoder.h"
#include "editor/StraightPixels.h"
#include "processor/Quelor.h"

#include <BinaryData.h>
#include <benchmark/benchmark.h>

namespace
{
juce::Image face()
{
    return juce::ImageFileFormat::loadFrom (BinaryData::face_png, (size_t) BinaryData::face_pngSize);
}

void setParameter (Quelor& processor, const juce::String& id, float plainValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// A host opening the window: the editor is built (decoding and deriving its
// images) and painted once with its children at 427 x 320. Closing it again
// (freeing some 40 MB of images) is timed apart, in editorClosed.
void editorOpenedAndPainted (benchmark::State& state)
{
    Quelor processor;
    juce::Image window (juce::Image::ARGB, 427, 320, true);

    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        {
            juce::Graphics g (window);
            editor->paintEntireComponent (g, true);
        }
        benchmark::ClobberMemory();

        state.PauseTiming();
        processor.editorBeingDeleted (editor.get());
        editor.reset();
        state.ResumeTiming();
    }
}

void editorClosed (benchmark::State& state)
{
    Quelor processor;
    juce::Image window (juce::Image::ARGB, 427, 320, true);

    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        {
            juce::Graphics g (window);
            editor->paintEntireComponent (g, true);
        }
        state.ResumeTiming();

        processor.editorBeingDeleted (editor.get());
        editor.reset();
        benchmark::ClobberMemory();
    }
}

// What every new editor must decode: the panel, the back plate and the two knob pictures.
const std::pair<const char*, int> embeddedPictures[] = { { BinaryData::face_png, BinaryData::face_pngSize },
                                                         { BinaryData::halo_png, BinaryData::halo_pngSize },
                                                         { BinaryData::neutral_png, BinaryData::neutral_pngSize },
                                                         { BinaryData::amber_png, BinaryData::amber_pngSize } };

// The four decoded one after the other on one thread, as the editor's decoder does them.
void pictureDecoding (benchmark::State& state)
{
    for (auto _ : state)
        for (const auto& [data, size] : embeddedPictures)
            benchmark::DoNotOptimize (pictureDecoder::decode (data, (size_t) size));
}

// Each picture alone: 0 the panel, 1 the back plate, 2 and 3 the knobs (the
// knobs whole here; the Dial decodes only their crop square).
void pictureDecodingEach (benchmark::State& state)
{
    const auto& [data, size] = embeddedPictures[state.range (0)];

    for (auto _ : state)
        benchmark::DoNotOptimize (pictureDecoder::decode (data, (size_t) size));
}

// The same through the framework's loader, the reference the decoder must match.
void pictureDecodingFramework (benchmark::State& state)
{
    for (auto _ : state)
        for (const auto& [data, size] : embeddedPictures)
            benchmark::DoNotOptimize (juce::ImageFileFormat::loadFrom (data, (size_t) size));
}

// The editor's image derivation alone, from the decoded panel: the layers on
// two threads as the editor makes them, then the glow and the logo.
void panelDerivation (benchmark::State& state)
{
    const auto source = face();

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (panelPixels::deriveLayers (source));
        benchmark::DoNotOptimize (panelPixels::makeExpanseGlow (source));
        benchmark::DoNotOptimize (panelPixels::makeLogo (source));
    }
}

// The same images made the plain way, one getPixelColour / setPixelColour per pixel.
void panelDerivationPlain (benchmark::State& state)
{
    const auto source = face();

    for (auto _ : state)
    {
        straight::Panel panel (source);
        benchmark::DoNotOptimize (straight::expanseGlow (source));
        benchmark::DoNotOptimize (straight::logo (source));
    }
}

// One Dial frame rebuild: the value changes by a step on every iteration.
void dialFrameRebuild (benchmark::State& state)
{
    const auto neutral = straight::loadKnob (BinaryData::neutral_png, BinaryData::neutral_pngSize);
    const auto amber = straight::loadKnob (BinaryData::amber_png, BinaryData::amber_pngSize);
    const KnobPixels pixels (neutral, amber);
    int step = 0;

    for (auto _ : state)
        benchmark::DoNotOptimize (pixels.render ((float) (step++ % 10000) / 10000.0f));
}

void dialFrameRebuildPlain (benchmark::State& state)
{
    const auto neutral = straight::loadKnob (BinaryData::neutral_png, BinaryData::neutral_pngSize);
    const auto amber = straight::loadKnob (BinaryData::amber_png, BinaryData::amber_pngSize);
    int step = 0;

    for (auto _ : state)
        benchmark::DoNotOptimize (straight::knobFrame (neutral, amber, (float) (step++ % 10000) / 10000.0f));
}

// A drag: the Dial paints itself at its 129 x 129 size with a new value each time.
void dialPaintWhileDragging (benchmark::State& state)
{
    Dial dial;
    dial.setRange (0.0, 100.0);
    dial.setBounds (0, 0, 129, 129);
    juce::Image target (juce::Image::ARGB, 129, 129, true);
    int step = 0;

    for (auto _ : state)
    {
        dial.setValue ((double) (step++ % 10000) / 100.0, juce::dontSendNotification);
        juce::Graphics g (target);
        dial.paintEntireComponent (g, true);
    }
}

// One repaint of the whole control page with its children, the value unchanged.
// Expanse on and Strength 40 is the costliest case: four layers drawn.
void controlPageRepaint (benchmark::State& state)
{
    Quelor processor;
    setParameter (processor, "expanse", state.range (0) != 0 ? 1.0f : 0.0f);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    juce::Image window (juce::Image::ARGB, 427, 320, true);

    for (auto _ : state)
    {
        juce::Graphics g (window);
        editor->paintEntireComponent (g, true);
    }

    processor.editorBeingDeleted (editor.get());
}

// The repaint a drag causes: a new value, so the Dial rebuilds its frame too.
void controlPageRepaintWhileDragging (benchmark::State& state)
{
    Quelor processor;
    setParameter (processor, "expanse", 1.0f);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto* strength = processor.parameters.getParameter ("strength");
    juce::Image window (juce::Image::ARGB, 427, 320, true);
    int step = 0;

    for (auto _ : state)
    {
        strength->setValueNotifyingHost ((float) (step++ % 10000) / 10000.0f);
        juce::Graphics g (window);
        editor->paintEntireComponent (g, true);
    }

    processor.editorBeingDeleted (editor.get());
}
}

BENCHMARK (editorOpenedAndPainted)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (25)->Repetitions (3)->ReportAggregatesOnly (true);
BENCHMARK (editorClosed)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10)->Repetitions (3)->ReportAggregatesOnly (true);
BENCHMARK (pictureDecoding)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10)->Repetitions (3)->ReportAggregatesOnly (true);
BENCHMARK (pictureDecodingEach)->DenseRange (0, 3)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (pictureDecodingFramework)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10)->Repetitions (3)->ReportAggregatesOnly (true);
BENCHMARK (panelDerivation)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (panelDerivationPlain)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
BENCHMARK (dialFrameRebuild)->Unit (benchmark::kMicrosecond)->UseRealTime()->Repetitions (3)->ReportAggregatesOnly (true);
BENCHMARK (dialFrameRebuildPlain)->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (dialPaintWhileDragging)->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (controlPageRepaint)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond)->UseRealTime()->Repetitions (3)->ReportAggregatesOnly (true);
BENCHMARK (controlPageRepaintWhileDragging)->Unit (benchmark::kMicrosecond)->UseRealTime();

// The framework's message manager must exist for editors and parameter trees.
int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
