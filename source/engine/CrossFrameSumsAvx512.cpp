// Compiled for AVX-512 (see CMakeLists.txt): eight doubles per vector.
// Called only where the processor has AVX-512.
#include "CrossFrameSums.h"
#include "CrossFrameSumsKernel.h"

namespace quelor::expanse
{
void blockSums8 (const DelayLine& line, int firstCentre, int frames, const Kernels& kernels, double* highLeft, double* highRight, double* shiftedMid) noexcept
{
    blockSumsAtWidth<8> (line, firstCentre, frames, kernels, highLeft, highRight, shiftedMid);
}
}
