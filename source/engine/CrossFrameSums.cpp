#include "CrossFrameSums.h"

namespace quelor::expanse
{
// With two doubles per vector, two frames side by side cost more than two
// taps side by side within one frame (docs/performance.md), so where only
// SSE2 runs each centre takes the per-frame sums, which give the same bits.
void blockSums2 (const DelayLine& line, int firstCentre, int frames, const Kernels& kernels, double* highLeft, double* highRight, double* shiftedMid) noexcept
{
    for (int i = 0; i < frames; ++i)
    {
        const Sums s = sumsFast (line, firstCentre + i, kernels);
        highLeft[i] = s.highLeft;
        highRight[i] = s.highRight;
        shiftedMid[i] = s.shiftedMid;
    }
}

bool canRun (int width) noexcept
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (width == 8)
        return __builtin_cpu_supports ("avx512f");
    if (width == 4)
        return __builtin_cpu_supports ("avx2");
#endif
    return width == 2;
}

int widestWidth() noexcept
{
    for (const int width : { 8, 4 })
        if (canRun (width))
            return width;
    return 2;
}

BlockSums blockSumsFor (int width) noexcept
{
    if (! canRun (width))
        return nullptr;
    switch (width)
    {
#if defined(__x86_64__)
        case 8:
            return blockSums8;
        case 4:
            return blockSums4;
#endif
        default:
            return blockSums2;
    }
}
}
