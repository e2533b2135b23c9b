#include "BatchRender.h"

#include "AudioFiles.h"
#include "Console.h"
#include "Interruption.h"
#include "JobProcesses.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace
{
using Outcome = JobProcesses::Outcome;

// The command line that renders one file of the batch with the batch's settings.
juce::StringArray commandFor (const juce::File& input, const juce::File& output, const RenderOptions& options)
{
    juce::StringArray args { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                             input.getFullPathName(),
                             output.getFullPathName(),
                             "--plugin",
                             options.plugin.getFullPathName(),
                             "--block",
                             juce::String (options.blockSize),
                             "--bit-depth",
                             juce::String (options.bitDepth) };
    if (options.strength)
        args.addArray ({ "--strength", juce::String (static_cast<double> (*options.strength), 15) });
    if (options.expanse)
        args.addArray ({ "--expanse", *options.expanse ? "on" : "off" });
    for (const auto& [set, flag] : { std::pair { options.bypass, "--bypass" }, std::pair { options.keepTail, "--keep-tail" }, std::pair { options.force, "--force" }, std::pair { options.salvage, "--salvage" } })
        if (set)
            args.add (flag);
    return args;
}

// How long the rendered file plays, read from its header.
double secondsIn (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    return reader != nullptr && reader->sampleRate > 0 ? static_cast<double> (reader->lengthInSamples) / reader->sampleRate : 0.0;
}

class BatchReport
{
public:
    BatchReport (int filesToDo)
        : files (filesToDo), showProgress (isatty (STDERR_FILENO) != 0) {}

    void finished (const juce::File& input, const Outcome& outcome, double seconds)
    {
        const std::scoped_lock lock (mutex);
        if (stopped)
            return;
        clearProgress();
        // Each of the job's lines, named after its input.
        for (auto line : juce::StringArray::fromLines (outcome.output.trimEnd()))
            if (line.isNotEmpty())
                std::cerr << "quelor-render: " << input.getFileName() << ": " << line.fromFirstOccurrenceOf ("quelor-render: ", false, false) << std::endl;
        ++done;
        if (outcome.exitCode == 0)
            audioSeconds += seconds;
        else
            failed.add (input.getFullPathName());
        drawProgress();
    }

    // From now on nothing is printed: the stop has its own line.
    void stop()
    {
        const std::scoped_lock lock (mutex);
        clearProgress();
        stopped = true;
    }

    int conclude()
    {
        clearProgress();
        for (const auto& file : failed)
            console::say ("failed: " + file);
        const auto elapsed = wallSeconds();
        console::say (juce::String (files) + (files == 1 ? " file: " : " files: ") + juce::String (files - failed.size()) + " rendered, " + juce::String (failed.size()) + " failed ("
                      + juce::String (audioSeconds, 2) + " s of audio in " + juce::String (elapsed, 2) + " s, " + juce::String (juce::roundToInt (audioSeconds / std::max (elapsed, 1e-6))) + "x real time)");
        return failed.isEmpty() ? 0 : console::renderError;
    }

private:
    double wallSeconds() const { return (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0; }

    void drawProgress()
    {
        if (showProgress)
            std::cerr << "quelor-render: " << done << " of " << files << " files done, " << juce::String (audioSeconds, 1) << " s of audio, "
                      << juce::roundToInt (audioSeconds / std::max (wallSeconds(), 1e-6)) << "x real time" << std::flush;
    }

    void clearProgress()
    {
        if (showProgress)
            std::cerr << "\r\033[K" << std::flush;
    }

    const int files;
    const bool showProgress;
    const double started = juce::Time::getMillisecondCounterHiRes();
    std::mutex mutex;
    bool stopped = false;
    int done = 0;
    double audioSeconds = 0.0;
    juce::StringArray failed;
};
}

juce::File batchOutputFor (const juce::File& input, const RenderOptions& options)
{
    // An input the tool reads but does not write (Wave64, RF64, AIFF-C named
    // .aifc, any name) becomes a WAV file.
    const auto own = input.getFileExtension();
    const auto extension = options.format.isNotEmpty()                               ? "." + options.format
                           : writableExtensions().contains (own.substring (1), true) ? own
                                                                                     : juce::String (".wav");
    return options.outDir.getChildFile (input.getFileNameWithoutExtension() + extension);
}

int renderBatch (const RenderOptions& options)
{
    std::map<juce::String, juce::File> claimed;
    for (const auto& input : options.inputs)
    {
        const auto output = batchOutputFor (input, options).getFullPathName();
        if (const auto earlier = claimed.find (output); earlier != claimed.end())
            return console::fail (earlier->second.getFullPathName() + " and " + input.getFullPathName() + " would both be written to " + output + "; nothing was rendered");
        claimed.emplace (output, input);
    }
    if (! options.plugin.exists())
        return console::fail ("plug-in not found: " + options.plugin.getFullPathName());
    if (const auto made = options.outDir.createDirectory(); made.failed())
        return console::fail ("cannot create " + options.outDir.getFullPathName() + ": " + made.getErrorMessage());

    const int files = options.inputs.size();
    const int jobs = std::min (files, options.jobs > 0 ? options.jobs : juce::SystemStats::getNumCpus());
    BatchReport report (files);
    JobProcesses processes;
    interruption::onStop ([&] (int signalNumber)
                          {
                              report.stop();
                              processes.stopAll (signalNumber); });
    std::atomic<int> next { 0 };
    std::vector<std::thread> workers;
    for (int job = 0; job < jobs; ++job)
        workers.emplace_back ([&]
                              {
                                  for (int i; (i = next++) < files;)
                                  {
                                      const auto& input = options.inputs.getReference (i);
                                      const auto output = batchOutputFor (input, options);
                                      std::vector<std::string> command;
                                      for (const auto& arg : commandFor (input, output, options))
                                          command.push_back (arg.toStdString());
                                      const auto outcome = processes.run (command);
                                      report.finished (input, outcome, outcome.exitCode == 0 ? secondsIn (output) : 0.0);
                                  } });
    for (auto& worker : workers)
        worker.join();
    interruption::onStop ({});
    return report.conclude();
}
