// The editor lives on the message thread while audio runs on another; hosts
// open and close it at any moment, and restore state while it is open.
#include "support/ProcessorHarness.h"
#include "support/TestSignals.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace
{
// Plays blocks on its own thread until destroyed.
struct AudioThread
{
    // The thread starts inside the initialiser list and uses stop and blocks at once. The
    // processor must outlive this object, so the tests declare their harness first.
    explicit AudioThread (Quelor& processor)
        : thread ([this, &processor]
                  {
                      const auto input = testsignals::noise (2, 256, 8);
                      juce::AudioBuffer<float> buffer (2, 256);
                      juce::MidiBuffer midi;
                      while (! stop.load())
                      {
                          buffer.makeCopyOf (input, true);
                          processor.processBlock (buffer, midi);
                          ++blocks;
                      } })
    {
    }

    ~AudioThread()
    {
        // Joining here ends the loop before the members it uses are destroyed; destroying a thread
        // that is still joinable would terminate the program.
        stop = true;
        thread.join();
    }

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    // Must stay the last member, so that both atomics are initialised before the thread starts.
    std::thread thread;
};

// Delivers queued messages and timer callbacks on the calling thread for the given time. Without
// it, updates posted to the message thread would wait while a test runs.
void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

juce::Image paintOf (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds());
}
}

TEST (EditorUnderLoad, OpensBeforeAnyPrepareAndPaints)
{
    // A bare Quelor is used because the constructor of ProcessorHarness would already call
    // prepareToPlay.
    Quelor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (paintOf (*editor).isValid());
}

TEST (EditorUnderLoad, OpeningAndClosingRepeatedlyWhileAudioRuns)
{
    ProcessorHarness harness (2, 48000.0, 256);
    AudioThread audio (harness.processor);
    for (int i = 0; i < 12; ++i)
    {
        // The editor is destroyed at the end of each pass, while audio is still running, so the
        // next pass opens a new one.
        std::unique_ptr<juce::AudioProcessorEditor> editor (harness.processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        // Strength steps from 0 to 88 with the editor open, and the pump lets pending updates
        // arrive before the paint.
        harness.set (parameterIds::strength, static_cast<float> (i * 8));
        pumpMessages (5);
        EXPECT_TRUE (paintOf (*editor).isValid());
    }
    EXPECT_GT (audio.blocks.load(), 0);
}

TEST (EditorUnderLoad, StateRestoredFromABackgroundThreadReachesTheOpenEditor)
{
    const auto loud = ProcessorHarness::stateWith ({ 87.5f, true });
    const auto quiet = ProcessorHarness::stateWith ({ 12.5f });

    ProcessorHarness harness (2, 48000.0, 256);
    AudioThread audio (harness.processor);
    std::unique_ptr<juce::AudioProcessorEditor> editor (harness.processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    // Starts as true, before the restorer exists, so the loop below cannot end before the restores
    // are done.
    std::atomic<bool> restoring { true };
    std::thread restorer ([&]
                          {
                              // The count must stay even: the last index, 199, is odd and so
                              // restores loud, which the checks below rely on.
                              for (int i = 0; i < 200; ++i)
                              {
                                  const auto& block = i % 2 == 0 ? quiet : loud;
                                  harness.processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
                              }
                              restoring = false; });
    // Keeps messages and painting going during the restores instead of blocking in join, so that
    // the two overlap.
    while (restoring.load())
    {
        pumpMessages (2);
        paintOf (*editor);
    }
    restorer.join();
    // Changes from the last restores may still be queued when the restorer ends, so they get time
    // to reach the controls.
    pumpMessages (50);

    // The last restore was the loud state; the editor's controls must show it.
    EXPECT_FLOAT_EQ (harness.get (parameterIds::strength), 87.5f);
    bool sawStrength = false;
    // A std::function, because the lambda has to call itself to reach nested components.
    std::function<void (juce::Component&)> visit = [&] (juce::Component& component)
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (&component))
        {
            // The strength control is recognised by its maximum of 100, and sliders with another
            // maximum are skipped. sawStrength makes the test fail if no slider matches.
            if (juce::exactlyEqual (slider->getMaximum(), 100.0))
            {
                EXPECT_NEAR (slider->getValue(), 87.5, 1e-3);
                sawStrength = true;
            }
        }
        for (auto* child : component.getChildren())
            visit (*child);
    };
    visit (*editor);
    EXPECT_TRUE (sawStrength);
}
