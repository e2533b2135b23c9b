#pragma once

#include <functional>
#include <string>

// What happens when the tool is asked to stop (SIGINT from Ctrl-C, SIGTERM,
// SIGHUP when the terminal goes away): every temporary file still being
// written is removed, stopOthers runs (a batch stops its jobs there), one line
// is printed and the tool exits with 128 + the signal's number. The signal
// handler only writes the signal's number to a pipe; a watcher thread does the
// rest, so the handler stays async-signal-safe.
namespace interruption
{
// Starts watching the three signals. Call once, before any other thread starts.
void watch();

// Runs in the watcher thread when a stop is asked for, before the line is
// printed; it receives the signal's number.
void onStop (std::function<void (int)> stopOthers);

// Runs create (which makes the file at path and returns whether it did) so
// that no stop comes between it and registering the file: a registered file
// must not survive a stop. finishTemporary drops the registration.
bool createTemporary (const std::string& path, const std::function<bool()>& create);

// Runs finish (the rename that makes the temporary file the output, or its
// removal) so that no stop can come between it and dropping the registration.
void finishTemporary (const std::string& path, const std::function<void()>& finish);

// Whether a stop signal has arrived (set by the handler itself, before the
// watcher acts on it): what a stopping process finds meanwhile, such as jobs
// that ended because the same Ctrl-C reached them, is not to be reported.
bool stopRequested();

// For a thread that finds a stop requested: waits for the watcher to end the
// process, and never returns.
[[noreturn]] void awaitStop();

// The line printed on a stop, without the tool's name: "stopped by SIGTERM; ...".
std::string stopMessage (int signalNumber);
}
