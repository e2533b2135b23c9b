#pragma once

// Counts the allocations and lock acquisitions the current thread makes while
// the guard lives. Only this test binary has the counting hooks.
class AudioThreadGuard
{
public:
    AudioThreadGuard();
    ~AudioThreadGuard();
    AudioThreadGuard (const AudioThreadGuard&) = delete;
    AudioThreadGuard& operator= (const AudioThreadGuard&) = delete;

    int allocationCount() const;
    int lockCount() const;
};
