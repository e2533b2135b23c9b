#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

// The processes a batch runs its files in. A job cannot outlive the batch:
// the system sends it SIGTERM when the thread that started it ends, however
// the batch ends (even by SIGKILL). Jobs run in process groups of their own,
// so a Ctrl-C reaches the batch alone, which stops them and reports once.
class JobProcesses
{
public:
    struct Outcome
    {
        int exitCode = -1;
        juce::String output; // stdout and stderr together
    };

    // Runs a program with its output collected and waits for it; starts
    // nothing once stopAll was called.
    Outcome run (const std::vector<std::string>& args);

    // Sends the signal to every running job and waits until all have ended.
    void stopAll (int signalNumber);

private:
    std::mutex mutex;
    std::condition_variable ended;
    std::set<pid_t> running;
    bool stopping = false;
};
