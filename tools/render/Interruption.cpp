/*
 * Turns SIGINT, SIGTERM and SIGHUP into an orderly exit. The handler sends the signal's number
 * through a pipe to a detached thread, which deletes the registered temporary files, runs the
 * callback set with onStop, prints one line and ends the process. One mutex covers the file list,
 * the callback and the stop, so creating or finishing a file cannot overlap with the clean-up.
 */
#include "Interruption.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace interruption
{
namespace
{
    constexpr int watchedSignals[] { SIGINT, SIGTERM, SIGHUP };

    int pipeEnds[2] { -1, -1 };
    volatile std::sig_atomic_t requested = 0;

    // Guards the registered files and the stop: a rename or a removal under this
    // lock is finished before a stop removes anything, and none starts after.
    std::mutex& lock()
    {
        static std::mutex guard;
        return guard;
    }

    std::vector<std::string>& temporaries()
    {
        static std::vector<std::string> files;
        return files;
    }

    std::function<void (int)>& stopOthers()
    {
        static std::function<void (int)> stop;
        return stop;
    }

    void noteSignal (int signalNumber)
    {
        // write may change errno, and the interrupted code may be about to read its own value.
        const int savedErrno = errno;
        const auto byte = static_cast<unsigned char> (signalNumber);
        [[maybe_unused]] const auto written = ::write (pipeEnds[1], &byte, 1);
        errno = savedErrno;
    }

    [[noreturn]] void stop (int signalNumber)
    {
        // Held until _exit, so a thread in createTemporary or finishTemporary waits here for the
        // process to end. The callback runs under the lock too: the mutex is not recursive, so
        // calling either of them, or onStop, from it would deadlock.
        const std::scoped_lock guard (lock());
        for (const auto& file : temporaries())
            ::unlink (file.c_str());
        if (stopOthers())
            stopOthers() (signalNumber);
        // The exit code follows the shell's convention: SIGTERM (15) gives 143. _exit runs no
        // static destructors, which other threads still at work could trip over.
        const auto line = "quelor-render: " + stopMessage (signalNumber) + "\n";
        [[maybe_unused]] const auto written = ::write (STDERR_FILENO, line.data(), line.size());
        ::_exit (128 + signalNumber);
    }

    void watchPipe()
    {
        for (;;)
        {
            unsigned char byte = 0;
            const auto got = ::read (pipeEnds[0], &byte, 1);
            if (got == 1)
                stop (byte);
            if (got < 0 && errno != EINTR)
                return;
        }
    }
}

void watch()
{
    // Without a pipe no handler is installed, and the signals keep the action they had.
    if (::pipe2 (pipeEnds, O_CLOEXEC) != 0)
        return;
    ::fcntl (pipeEnds[1], F_SETFL, O_NONBLOCK); // a burst of signals never blocks the handler
    std::thread (watchPipe).detach();

    struct sigaction action
    {
    };
    action.sa_handler = noteSignal;
    sigemptyset (&action.sa_mask);
    // System calls that can be resumed go on after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : watchedSignals)
        ::sigaction (signalNumber, &action, nullptr);
}

void onStop (std::function<void (int)> stopOthersToUse)
{
    const std::scoped_lock guard (lock());
    stopOthers() = std::move (stopOthersToUse);
}

bool createTemporary (const std::string& path, const std::function<bool()>& create)
{
    const std::scoped_lock guard (lock());
    if (! create())
        return false;
    // Registered only after create succeeded; on false there is nothing for a stop to delete.
    temporaries().push_back (path);
    return true;
}

void finishTemporary (const std::string& path, const std::function<void()>& finish)
{
    const std::scoped_lock guard (lock());
    finish();
    auto& files = temporaries();
    files.erase (std::remove (files.begin(), files.end(), path), files.end());
}

bool stopRequested()
{
    return requested != 0;
}

void awaitStop()
{
    // pause returns after each handled signal, hence the loop.
    for (;;)
        ::pause();
}

std::string stopMessage (int signalNumber)
{
    const char* name = signalNumber == SIGINT ? "SIGINT" : signalNumber == SIGTERM ? "SIGTERM"
                                                       : signalNumber == SIGHUP    ? "SIGHUP"
                                                                                   : "a signal";
    return std::string ("stopped by ") + name + "; no unfinished file was left behind";
}
}
