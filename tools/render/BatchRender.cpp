#include "BatchRender.h"

#include "AudioFiles.h"
#include "Console.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <map>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
struct Outcome
{
    int exitCode = -1;
    juce::String output;
};

// Runs a program with its stdout and stderr collected, and waits for it.
Outcome runProgram (const juce::StringArray& args)
{
    Outcome outcome;
    int pipeEnds[2];
    if (::pipe2 (pipeEnds, O_CLOEXEC) != 0)
    {
        outcome.output = "quelor-render: cannot start a job: " + juce::String (std::strerror (errno));
        return outcome;
    }

    std::vector<std::string> storage;
    for (const auto& arg : args)
        storage.push_back (arg.toStdString());
    std::vector<char*> argv;
    for (auto& arg : storage)
        argv.push_back (arg.data());
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDERR_FILENO);
    pid_t child = 0;
    const int spawned = posix_spawn (&child, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    ::close (pipeEnds[1]);

    if (spawned != 0)
    {
        ::close (pipeEnds[0]);
        outcome.output = "quelor-render: cannot start a job: " + juce::String (std::strerror (spawned));
        return outcome;
    }

    juce::MemoryOutputStream collected;
    char chunk[4096];
    for (ssize_t got; (got = ::read (pipeEnds[0], chunk, sizeof (chunk))) != 0;)
        if (got > 0)
            collected.write (chunk, static_cast<size_t> (got));
        else if (errno != EINTR)
            break;
    ::close (pipeEnds[0]);

    int status = 0;
    while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }
    outcome.output = collected.toUTF8();
    if (WIFEXITED (status))
        outcome.exitCode = WEXITSTATUS (status);
    else
        outcome.output << "quelor-render: the render stopped with signal " << WTERMSIG (status) << "\n";
    return outcome;
}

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
    std::atomic<int> next { 0 };
    std::vector<std::thread> workers;
    for (int job = 0; job < jobs; ++job)
        workers.emplace_back ([&]
                              {
                                  for (int i; (i = next++) < files;)
                                  {
                                      const auto& input = options.inputs.getReference (i);
                                      const auto output = batchOutputFor (input, options);
                                      const auto outcome = runProgram (commandFor (input, output, options));
                                      report.finished (input, outcome, outcome.exitCode == 0 ? secondsIn (output) : 0.0);
                                  } });
    for (auto& worker : workers)
        worker.join();
    return report.conclude();
}
