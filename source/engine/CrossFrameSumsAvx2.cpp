// Compiled for AVX2 (see CMakeLists.txt): four doubles per vector. Called
// only where the processor has AVX2.
#include "CrossFrameSums.h"
#include "CrossFrameSumsKernel.h"

namespace quelor::expanse
{
void blockSums4 (const DelayLine& line, int firstCentre, int frames, const Kernels& kernels, double* highLeft, double* highRight, double* shiftedMid) noexcept
{
    blockSumsAtWidth<4> (line, firstCentre, frames, kernels, highLeft, highRight, shiftedMid);
}
}
