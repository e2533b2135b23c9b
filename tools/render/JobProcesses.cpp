#include "JobProcesses.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
constexpr int stopSignals[] { SIGINT, SIGTERM, SIGHUP };

sigset_t stopSignalSet()
{
    sigset_t set;
    sigemptyset (&set);
    for (const int signalNumber : stopSignals)
        sigaddset (&set, signalNumber);
    return set;
}

// In the new process, before it becomes the program: only async-signal-safe calls.
[[noreturn]] void becomeJob (char* const argv[], int output, pid_t batch, const sigset_t& previousMask)
{
    // Ends the job when the batch's thread that started it ends, and covers
    // the batch having ended before this call took effect.
    ::prctl (PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != batch)
        ::_exit (127);
    // A Ctrl-C reaches the batch alone, which stops its jobs and reports once.
    ::setpgid (0, 0);
    for (const int signalNumber : stopSignals)
        ::signal (signalNumber, SIG_DFL);
    ::pthread_sigmask (SIG_SETMASK, &previousMask, nullptr);
    ::dup2 (output, STDOUT_FILENO);
    ::dup2 (output, STDERR_FILENO);
    ::execve (argv[0], argv, environ);
    ::_exit (127);
}
}

JobProcesses::Outcome JobProcesses::run (const std::vector<std::string>& args)
{
    Outcome outcome;
    std::vector<std::string> storage (args);
    std::vector<char*> argv;
    for (auto& arg : storage)
        argv.push_back (arg.data());
    argv.push_back (nullptr);

    int pipeEnds[2];
    if (::pipe2 (pipeEnds, O_CLOEXEC) != 0)
    {
        outcome.output = "quelor-render: cannot start a job: " + juce::String (std::strerror (errno));
        return outcome;
    }

    pid_t child = -1;
    int forkError = 0;
    {
        const std::scoped_lock lock (mutex);
        if (! stopping)
        {
            // The job starts with the batch's handlers until it replaces them:
            // no stop signal may reach it before.
            const auto blocked = stopSignalSet();
            sigset_t previous;
            ::pthread_sigmask (SIG_BLOCK, &blocked, &previous);
            const auto batch = ::getpid();
            child = ::fork();
            if (child == 0)
                becomeJob (argv.data(), pipeEnds[1], batch, previous);
            forkError = errno;
            ::pthread_sigmask (SIG_SETMASK, &previous, nullptr);
            if (child > 0)
                running.insert (child);
        }
    }
    ::close (pipeEnds[1]);
    if (child <= 0)
    {
        ::close (pipeEnds[0]);
        outcome.output = child < 0 && forkError != 0 ? "quelor-render: cannot start a job: " + juce::String (std::strerror (forkError)) : juce::String();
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
    {
        const std::scoped_lock lock (mutex);
        running.erase (child);
    }
    ended.notify_all();

    outcome.output = collected.toUTF8();
    if (WIFEXITED (status) && WEXITSTATUS (status) != 127)
        outcome.exitCode = WEXITSTATUS (status);
    else if (WIFEXITED (status))
        outcome.output << "quelor-render: cannot start a job: " << args.front() << " did not run\n";
    else
        outcome.output << "quelor-render: the render stopped with signal " << WTERMSIG (status) << "\n";
    return outcome;
}

void JobProcesses::stopAll (int signalNumber)
{
    std::unique_lock lock (mutex);
    stopping = true;
    for (const auto job : running)
        ::kill (job, signalNumber);
    // A job removes its unfinished file and ends at once; one that does not is ended.
    if (! ended.wait_for (lock, std::chrono::seconds (10), [this]
                          { return running.empty(); }))
    {
        for (const auto job : running)
            ::kill (job, SIGKILL);
        ended.wait (lock, [this]
                    { return running.empty(); });
    }
}
