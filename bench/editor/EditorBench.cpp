#include "editor/Dial.h"
#include "editor/Editor.h"
#include "editor/EditorPictures.h"
#include "editor/KnobPixels.h"
#include "editor/PanelPixels.h"
#include "editor/PictureDecoder.h"
#include "processor/ParameterIds.h"
#include "processor/PlainValue.h"
#include "processor/Quelor.h"
#include "support/Pictures.h"
#include "support/StraightPixels.h"

#include <BinaryData.h>
#include <benchmark/benchmark.h>

#include <array>
#include <fstream>
#if defined(__GLIBC__)
    #include <malloc.h>
#endif
#include <memory>
#include <string>
#include <vector>

namespace
{
// An editor as a host opens it: built and painted once, with its children,
// into a window of its size; closed as the host closes it.
struct OpenEditor
{
    explicit OpenEditor (Quelor& processorToUse)
        : processor (processorToUse), editor (processor.createEditorIfNeeded())
    {
        paint();
    }

    ~OpenEditor()
    {
        processor.editorBeingDeleted (editor.get());
    }

    void paint()
    {
        juce::Graphics g (window);
        editor->paintEntireComponent (g, true);
    }

    // A click on the page toggle, and the repaint it asks for.
    void turnPage()
    {
        for (auto* child : editor->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getName() == "Back plate")
                button->onClick();

        paint();
    }

    Quelor& processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Image window { juce::Image::ARGB, 427, 320, true };
};

// Lets go of every picture no editor holds, as the cache does when its time
// runs out: the next opening starts from nothing.
void emptyCache()
{
    juce::ImageCache::releaseUnusedImages();
}

// A host opening the window, built and painted; closing it is timed apart, in
// editorClosed. 0: a cold opening, the first in the process or one after the
// pictures timed out: the editor decodes and derives everything it shows
// (the back plate waits for the About page). 1: a window opened again, or
// another instance's, while the pictures are kept.
void editorOpened (benchmark::State& state)
{
    const bool kept = state.range (0) != 0;
    Quelor processor;

    for (auto _ : state)
    {
        state.PauseTiming();

        if (kept)
            editorPictures::controlPage(), editorPictures::knobs();
        else
            emptyCache();

        state.ResumeTiming();

        auto editor = std::make_unique<OpenEditor> (processor);
        benchmark::ClobberMemory();

        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}

// The very first opening in a process, page faults of fresh memory and the
// first use of fonts included. It needs the process to itself: see main.
void editorOpenedFirst (benchmark::State& state)
{
    Quelor processor;

    for (auto _ : state)
        benchmark::DoNotOptimize (OpenEditor (processor).editor.get());
}

void editorClosed (benchmark::State& state)
{
    Quelor processor;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto editor = std::make_unique<OpenEditor> (processor);
        state.ResumeTiming();

        editor.reset();
        benchmark::ClobberMemory();
    }
}

// A click on "About" and the repaint it asks for, with the back plate not yet
// decoded (0: the first turn in the process, or after the pictures timed out)
// or kept (1: a later editor's turn).
void aboutPageTurned (benchmark::State& state)
{
    const bool kept = state.range (0) != 0;
    Quelor processor;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto editor = std::make_unique<OpenEditor> (processor);

        if (kept)
            editorPictures::backPlate(), editorPictures::logo();
        else
            emptyCache(); // the open editor keeps the control page's pictures

        state.ResumeTiming();

        editor->turnPage();
        benchmark::ClobberMemory();

        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}

// A dial built with its pictures kept: the per-dial work of a re-opening.
void dialBuilt (benchmark::State& state)
{
    const Dial warm;

    for (auto _ : state)
        benchmark::DoNotOptimize (std::make_unique<Dial>());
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
    const auto source = pictures::face();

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
    const auto source = pictures::face();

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
    const KnobPixels pixels (KnobPixels::prepare (neutral, amber));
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
    setPlainValue (processor.parameters, parameterIds::expanse, state.range (0) != 0 ? 1.0f : 0.0f);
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
    setPlainValue (processor.parameters, parameterIds::expanse, 1.0f);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto* strength = processor.parameters.getParameter (parameterIds::strength);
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

// The process's resident anonymous memory in MB: its heap and other data,
// without the pages of code and fonts mapped from files.
double residentMegabytes()
{
    std::ifstream status ("/proc/self/status");
    std::string key;

    while (status >> key)
    {
        if (key == "RssAnon:")
        {
            double kilobytes = 0.0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }

        status.ignore (1 << 20, '\n');
    }

    return 0.0;
}

// The process's extra resident (anonymous) memory in MB, over eight
// processors without an editor. firstOpen: the process's first editor open,
// with what a first opening leaves for good (fonts, glyph caches, the
// threads' allocator arenas, tables). Then, over the process as that first
// editor leaves it once closed and its pictures let go: one editor open
// (oneOpen), turned to the About page (oneAbout), closed (closed), after the
// cache's timeout (timedOut, and timedOutTrimmed once the allocator has handed
// back the memory it keeps for later), and all eight instances' editors open
// at once (eightOpen). It needs the process to itself: see main.
void residentMemory (benchmark::State& state)
{
    std::array<std::unique_ptr<Quelor>, 8> processors;

    for (auto& processor : processors)
        processor = std::make_unique<Quelor>();

    const auto trimmed = []
    {
#if defined(__GLIBC__)
        malloc_trim (0);
#endif
        return residentMegabytes();
    };

    for (auto _ : state)
    {
        {
            const auto fresh = residentMegabytes();
            OpenEditor first (*processors.front());
            state.counters["firstOpen"] = residentMegabytes() - fresh;
            first.turnPage();
        }

        emptyCache();
        const auto base = trimmed();

        auto editor = std::make_unique<OpenEditor> (*processors.front());
        state.counters["oneOpen"] = residentMegabytes() - base;
        editor->turnPage();
        state.counters["oneAbout"] = residentMegabytes() - base;
        editor.reset();
        state.counters["closed"] = residentMegabytes() - base;

        // The cache looks every two seconds; a short timeout lets it go at the next look.
        juce::ImageCache::setCacheTimeout (100);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (4500);
        juce::ImageCache::setCacheTimeout (editorPictures::keptAfterUseMilliseconds);
        state.counters["timedOut"] = residentMegabytes() - base;
        state.counters["timedOutTrimmed"] = trimmed() - base;

        std::vector<std::unique_ptr<OpenEditor>> editors;

        for (auto& processor : processors)
            editors.push_back (std::make_unique<OpenEditor> (*processor));

        state.counters["eightOpen"] = residentMegabytes() - base;
    }
}

// Benchmarks that measure what the process's first editor costs: each exists
// only when the filter names it alone (--benchmark_filter=editorOpenedFirst),
// so that nothing else runs before it in the process.
bool filterNamesAlone (int argc, char** argv, const std::string& name)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i] == "--benchmark_filter=" + name)
            return true;

    return false;
}
}

BENCHMARK (editorOpened)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10)->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (editorClosed)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10)->Repetitions (3)->ReportAggregatesOnly (true);
BENCHMARK (aboutPageTurned)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10)->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (dialBuilt)->Unit (benchmark::kMillisecond)->UseRealTime();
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

    if (filterNamesAlone (argc, argv, "editorOpenedFirst"))
        benchmark::RegisterBenchmark ("editorOpenedFirst", editorOpenedFirst)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);

    if (filterNamesAlone (argc, argv, "residentMemory"))
        benchmark::RegisterBenchmark ("residentMemory", residentMemory)->Iterations (1);

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
