#pragma once

#include <future>

// Runs work (begin, end) over the rows 0..count in two halves: the first half
// on a helper thread, the second on the calling one. The helper is always
// joined before this returns, also when the calling thread's half throws (a
// future from std::async waits for its thread when destroyed); an exception
// from the helper's half is rethrown here. The halves must touch nothing in
// common but what they only read.
template <typename Work>
void inTwoHalves (int count, Work&& work)
{
    const int middle = count / 2;
    auto first = std::async (std::launch::async, [&work, middle]
                             { work (0, middle); });
    work (middle, count);
    first.get();
}
