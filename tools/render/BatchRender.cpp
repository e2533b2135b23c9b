/*
 * Renders a list of files by running this same executable once per file from a pool of threads.
 * renderBatch settles output clashes, the plug-in and the folder first; then each thread draws the
 * next index, runs the job through JobProcesses and passes the outcome to BatchReport. The
 * report's mutex guards the totals and keeps lines from different jobs apart. A stop request
 * silences the report before it ends the jobs, and the closing summary is printed only after the
 * threads are joined.
 */
#include "BatchRender.h"

#include "AudioFiles.h"
#include "Console.h"
#include "Interruption.h"
#include "JobProcesses.h"
#include "OptionTable.h"
#include "RawPath.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <map>
#include <mutex>
#include <sndfile.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
using Outcome = JobProcesses::Outcome;

// The command line that renders one file of the batch with the batch's settings.
std::vector<std::string> commandFor (const std::string& input, const std::string& output, const RenderOptions& options)
{
    std::vector<std::string> args { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toStdString() };
    const auto settings = jobArguments (options);
    args.insert (args.end(), settings.begin(), settings.end());
    // After "--" a file name that begins with a dash is not taken for an option.
    args.insert (args.end(), { "--", input, output });
    return args;
}

// How long the rendered file plays, read from its header: the job has just
// written it whole, so it is not measured (a FLAC file would be decoded).
double secondsIn (const std::string& file)
{
    SF_INFO info {};
    auto* rendered = sf_open (file.c_str(), SFM_READ, &info);
    // A length that cannot be read only lowers the audio total; the job still counts as rendered.
    if (rendered == nullptr)
        return 0.0;
    sf_close (rendered);
    return info.samplerate > 0 ? static_cast<double> (info.frames) / info.samplerate : 0.0;
}

// Shared by the worker threads. finished and stop take the lock; conclude does not, so it may run
// only once the workers have been joined.
class BatchReport
{
public:
    // The progress line uses terminal escape codes, so it is left out when stderr goes to a file
    // or pipe.
    BatchReport (int filesToDo)
        : files (filesToDo), showProgress (isatty (STDERR_FILENO) != 0) {}

    void finished (const std::string& input, const Outcome& outcome, double seconds)
    {
        // Held while printing, so that one job's lines stay together and the progress line is not
        // redrawn among them.
        const std::scoped_lock lock (mutex);
        // A job the same Ctrl-C ended is part of the stop, which has its own line.
        if (stopped || interruption::stopRequested())
            return;
        clearProgress();
        // Each of the job's lines, named after its input.
        for (auto line : juce::StringArray::fromLines (outcome.output.trimEnd()))
            if (line.isNotEmpty())
                std::cerr << "quelor-render: " << rawpath::shown (rawpath::fileName (input)) << ": " << line.fromFirstOccurrenceOf ("quelor-render: ", false, false) << std::endl;
        // Counts failed files too: it tells how many are finished, not how many succeeded.
        ++done;
        if (outcome.exitCode == 0)
            audioSeconds += seconds;
        else
            failed.add (rawpath::shown (input));
        drawProgress();
    }

    // From now on nothing is printed: the stop has its own line.
    void stop()
    {
        // Waits for a report being printed to end, so the progress line is cleared after it and
        // not in its middle.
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
        // The rendered count is all files minus the failed ones, which holds because every job has
        // reported by now. The floor on elapsed avoids dividing by zero; 120 s of audio in 4 s
        // gives 30x.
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
        // Returns to the start of the line and erases to its end. The progress line has no
        // newline, so other output would otherwise be appended to it.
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

std::string batchOutputFor (const std::string& input, const RenderOptions& options)
{
    // An input the tool reads but does not write (Wave64, RF64, AIFF-C named
    // .aifc, any name) becomes a WAV file.
    const auto own = rawpath::extension (input);
    // An explicit format wins, then the input's own extension if it can be written, then WAV. With
    // outDir "out" and the stem "take", a .w64 input goes to out/take.wav and a .flac input to
    // out/take.flac.
    const auto extension = options.format.isNotEmpty()                          ? options.format.toStdString()
                           : writableExtensions().contains (juce::String (own)) ? own
                                                                                : std::string ("wav");
    return options.outDir + "/" + rawpath::stem (input) + "." + extension;
}

int renderBatch (const RenderOptions& options)
{
    // Maps each output path to the first input that claimed it. The whole list is checked before
    // the folder is created, so a clash leaves the disk untouched. Naming one input twice is a
    // clash as well.
    std::map<std::string, std::string> claimed;
    for (const auto& input : options.inputs)
    {
        const auto output = batchOutputFor (input, options);
        if (const auto earlier = claimed.find (output); earlier != claimed.end())
            return console::fail (rawpath::shown (earlier->second) + " and " + rawpath::shown (input) + " would both be written to " + rawpath::shown (output) + "; nothing was rendered");
        claimed.emplace (output, input);
    }
    if (! options.plugin.exists())
        return console::fail ("plug-in not found: " + options.plugin.getFullPathName());
    // Creates one level only; the parent folder must exist. An existing folder is fine.
    if (::mkdir (options.outDir.c_str(), 0777) != 0 && errno != EEXIST)
        return console::fail ("cannot create " + rawpath::shown (options.outDir) + ": " + juce::String (std::strerror (errno)));
    struct stat status
    {
    };
    // EEXIST is also what mkdir reports when a plain file has that name, so the kind is checked
    // here.
    if (::stat (options.outDir.c_str(), &status) != 0 || ! S_ISDIR (status.st_mode))
        return console::fail ("--out-dir is not a folder: " + rawpath::shown (options.outDir));

    const int files = static_cast<int> (options.inputs.size());
    // Without a positive jobs setting there is one job per CPU, but never more than files: 3 files
    // on 8 CPUs start 3 threads.
    const int jobs = std::min (files, options.jobs > 0 ? options.jobs : juce::SystemStats::getNumCpus());
    BatchReport report (files);
    JobProcesses processes;
    // The callback refers to report and processes, so it must be removed before they go out of
    // scope. The report is silenced first, otherwise jobs ended by the stop could be listed as
    // failures.
    interruption::onStop ([&] (int signalNumber)
                          {
                              report.stop();
                              processes.stopAll (signalNumber); });
    std::atomic<int> next { 0 };
    std::vector<std::thread> workers;
    for (int job = 0; job < jobs; ++job)
        workers.emplace_back ([&]
                              {
                                  // The atomic increment hands each index to exactly one thread; a
                                  // thread ends when it draws one past the last file.
                                  for (int i; (i = next++) < files;)
                                  {
                                      const auto& input = options.inputs[static_cast<size_t> (i)];
                                      const auto output = batchOutputFor (input, options);
                                      const auto outcome = processes.run (commandFor (input, output, options));
                                      // The header is read outside the report's lock, and only for
                                      // a job that succeeded.
                                      report.finished (input, outcome, outcome.exitCode == 0 ? secondsIn (output) : 0.0);
                                  } });
    for (auto& worker : workers)
        worker.join();
    // Checked after joining, when no worker can report any more. A stopped batch is left to the
    // stop's own handling.
    if (interruption::stopRequested())
        interruption::awaitStop();
    interruption::onStop ({});
    return report.conclude();
}
