#pragma once

#if defined(__SSE__)
    #include <xmmintrin.h>
#endif

// The processor runs the engine with denormals flushed to zero for every block;
// benchmarks and comparisons of the engine alone do the same with this guard.
struct FlushDenormals
{
#if defined(__SSE__)
    FlushDenormals()
        : saved (_mm_getcsr())
    {
        _mm_setcsr (saved | 0x8040u);
    }
    ~FlushDenormals() { _mm_setcsr (saved); }
    unsigned int saved;
#endif
};
