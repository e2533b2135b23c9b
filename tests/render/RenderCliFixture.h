// The fixture of the quelor-render tests: the real executable on small generated files.
#pragma once

#include "AudioFiles.h"
#include "support/TemporaryFolder.h"
#include "support/TestSignals.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

struct CliResult
{
    int exitCode;
    juce::String output;
};

// The tool running in the background, its output read when it has ended.
class RunningTool
{
public:
    // In a process group of its own, as a shell starts a command.
    explicit RunningTool (const juce::StringArray& args)
        : RunningTool (bytesOf (args))
    {
    }

    // The arguments as bytes, which need not be UTF-8.
    explicit RunningTool (const std::vector<std::string>& args)
    {
        std::vector<std::string> storage { QUELOR_RENDER_EXECUTABLE };
        storage.insert (storage.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& arg : storage)
            argv.push_back (arg.data());
        argv.push_back (nullptr);
        int ends[2];
        EXPECT_EQ (pipe2 (ends, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2 (&actions, ends[1], STDERR_FILENO);
        posix_spawnattr_t attributes;
        posix_spawnattr_init (&attributes);
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup (&attributes, 0);
        EXPECT_EQ (posix_spawn (&pid, argv.front(), &actions, &attributes, argv.data(), environ), 0);
        posix_spawnattr_destroy (&attributes);
        posix_spawn_file_actions_destroy (&actions);
        close (ends[1]);
        output = ends[0];
    }

    // Its output and how it ended: the exit code, or minus the signal that ended it.
    CliResult finish()
    {
        std::string text;
        char chunk[4096];
        for (ssize_t got; (got = read (output, chunk, sizeof (chunk))) > 0;)
            text.append (chunk, static_cast<size_t> (got));
        close (output);
        int status = 0;
        EXPECT_EQ (waitpid (pid, &status, 0), pid);
        return { WIFEXITED (status) ? WEXITSTATUS (status) : -WTERMSIG (status), juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())) };
    }

    pid_t pid = -1;

private:
    static std::vector<std::string> bytesOf (const juce::StringArray& args)
    {
        std::vector<std::string> bytes;
        for (const auto& arg : args)
            bytes.push_back (arg.toStdString());
        return bytes;
    }

    int output = -1;
};

// Waits until a temporary file of a render appears in the folder.
inline bool partialFileAppears (const juce::File& directory)
{
    for (int waited = 0; waited < 20000; ++waited)
    {
        for (const auto& entry : juce::RangedDirectoryIterator (directory, false, ".*.partial", juce::File::findFiles))
            if (entry.getFile().exists())
                return true;
        usleep (500);
    }
    return false;
}

class RenderCli : public ::testing::Test
{
protected:
    // Runs the tool; with fileSizeLimit (bytes) it runs under that limit on
    // the files it writes, as a full disk would stop it.
    CliResult run (juce::StringArray args, rlim_t fileSizeLimit = RLIM_INFINITY) const
    {
        args.insert (0, QUELOR_RENDER_EXECUTABLE);
        juce::ChildProcess process;
        rlimit previous {};
        EXPECT_EQ (getrlimit (RLIMIT_FSIZE, &previous), 0);
        auto limited = previous;
        limited.rlim_cur = std::min (fileSizeLimit, previous.rlim_max);
        // The child inherits the limit when it starts; this process writes nothing meanwhile.
        EXPECT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);
        const bool started = process.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
        EXPECT_EQ (setrlimit (RLIMIT_FSIZE, &previous), 0);
        EXPECT_TRUE (started);
        const auto output = process.readAllProcessOutput();
        EXPECT_TRUE (process.waitForProcessToFinish (60000));
        return { static_cast<int> (process.getExitCode()), output };
    }

    // Runs the tool with its output thrown away and returns its exit code and
    // its peak resident size in kilobytes, as the system measured it.
    static std::pair<int, long> runMeasured (const juce::StringArray& args)
    {
        std::vector<std::string> storage { QUELOR_RENDER_EXECUTABLE };
        for (const auto& arg : args)
            storage.push_back (arg.toStdString());
        std::vector<char*> argv;
        for (auto& arg : storage)
            argv.push_back (arg.data());
        argv.push_back (nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // Under the address sanitizer freed memory waits in a quarantine, which
        // makes the resident size follow what was ever allocated: none is kept.
        std::vector<std::string> environment;
        for (auto** variable = environ; *variable != nullptr; ++variable)
            if (std::strncmp (*variable, "ASAN_OPTIONS=", 13) != 0)
                environment.emplace_back (*variable);
        const auto* asanOptions = std::getenv ("ASAN_OPTIONS");
        environment.push_back (std::string ("ASAN_OPTIONS=") + (asanOptions != nullptr ? std::string (asanOptions) + ":" : std::string()) + "quarantine_size_mb=0");
        std::vector<char*> envp;
        for (auto& variable : environment)
            envp.push_back (variable.data());
        envp.push_back (nullptr);

        pid_t child = 0;
        EXPECT_EQ (posix_spawn (&child, argv.front(), &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy (&actions);
        int status = 0;
        rusage usage {};
        EXPECT_EQ (wait4 (child, &status, 0, &usage), child);
        return { WIFEXITED (status) ? WEXITSTATUS (status) : -1, usage.ru_maxrss };
    }

    juce::File write (const juce::String& name, const juce::AudioBuffer<float>& samples, double sampleRate = 48000.0, int bits = 32) const
    {
        const auto file = folder.getChildFile (name);
        juce::String error;
        EXPECT_TRUE (writeAudioFileSafely (file, { samples, sampleRate }, bits, error)) << error;
        return file;
    }

    // Every name in the folder, hidden ones included.
    static juce::StringArray filesIn (const juce::File& directory)
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (directory, false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
            names.add (entry.getFile().getFileName());
        for (const auto& entry : juce::RangedDirectoryIterator (directory, false, ".*", juce::File::findFiles))
            names.add (entry.getFile().getFileName());
        names.sort (false);
        return names;
    }

    juce::StringArray filesInFolder() const { return filesIn (folder); }

    // The format and bit depth a file was written with, as a reader finds them.
    static std::pair<juce::String, unsigned int> formatOf (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        if (reader == nullptr)
            return {};
        return { reader->getFormatName(), reader->bitsPerSample };
    }

    AudioFile read (const juce::File& file) const
    {
        juce::String error;
        auto audio = readAudioFile (file, error);
        EXPECT_TRUE (audio.has_value()) << error;
        return audio ? *audio : AudioFile {};
    }

    TemporaryFolder scratch { "quelor-render-test" };
    const juce::File folder = scratch.folder;
};

inline juce::AudioBuffer<float> impulse (int channels, int length, int at)
{
    juce::AudioBuffer<float> buffer (channels, length);
    buffer.clear();
    for (int ch = 0; ch < channels; ++ch)
        buffer.setSample (ch, at, 0.5f);
    return buffer;
}

inline juce::StringArray linesOf (const juce::String& output)
{
    return juce::StringArray::fromLines (output.trimEnd());
}

// Largest difference between two buffers over the frames of the first; any
// difference in shape counts as infinitely large.
inline float largestDifference (const juce::AudioBuffer<float>& expected, const juce::AudioBuffer<float>& actual)
{
    if (expected.getNumChannels() != actual.getNumChannels() || expected.getNumSamples() != actual.getNumSamples())
        return std::numeric_limits<float>::infinity();
    float worst = 0.0f;
    for (int ch = 0; ch < expected.getNumChannels(); ++ch)
        worst = std::max (worst, testsignals::maxDelayedDifference (expected, actual, ch, 0));
    return worst;
}

inline juce::AudioBuffer<float> firstFrames (const juce::AudioBuffer<float>& samples, int frames)
{
    juce::AudioBuffer<float> part (samples.getNumChannels(), frames);
    for (int ch = 0; ch < samples.getNumChannels(); ++ch)
        part.copyFrom (ch, 0, samples, ch, 0, frames);
    return part;
}

// The file's bytes, to damage them as an interrupted copy or a crashed recorder would.
struct FileBytes
{
    explicit FileBytes (const juce::File& file) { file.loadFileAsData (bytes); }

    // Where the first occurrence of a chunk name starts.
    size_t find (const char* tag) const
    {
        const auto* data = static_cast<const char*> (bytes.getData());
        for (size_t i = 12; i + 4 <= bytes.getSize(); ++i)
            if (std::memcmp (data + i, tag, 4) == 0)
                return i;
        ADD_FAILURE() << "no " << tag << " chunk";
        return 0;
    }

    void putLittleEndian (size_t at, juce::uint32 value)
    {
        for (int i = 0; i < 4; ++i)
            static_cast<juce::uint8*> (bytes.getData())[at + static_cast<size_t> (i)] = static_cast<juce::uint8> (value >> (8 * i));
    }

    void append (std::initializer_list<juce::uint8> more)
    {
        for (const auto byte : more)
            bytes.append (&byte, 1);
    }

    // The first `length` bytes (a count of any integer type) as the given file.
    template <typename Length>
    juce::File saveAs (const juce::File& file, Length length) const
    {
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), std::min (static_cast<size_t> (length), bytes.getSize())));
        return file;
    }

    // Where a FLAC file's first audio frame starts: after "fLaC" and the
    // metadata blocks (a flag for the last one, a type and a 24-bit length).
    size_t flacAudioStart() const
    {
        const auto* data = static_cast<const juce::uint8*> (bytes.getData());
        for (size_t at = 4; at + 4 <= bytes.getSize();)
        {
            const size_t length = (size_t (data[at + 1]) << 16) | (size_t (data[at + 2]) << 8) | data[at + 3];
            const bool last = (data[at] & 0x80) != 0;
            at += 4 + length;
            if (last)
                return at;
        }
        ADD_FAILURE() << "no FLAC audio";
        return 0;
    }

    juce::MemoryBlock bytes;
};
