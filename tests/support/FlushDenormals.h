#pragma once

#include <cstdint>

#if defined(__SSE__) || defined(_M_X64)
    #include <xmmintrin.h>
#endif

// The processor runs the engine with denormals flushed to zero for every block
// (the framework's ScopedNoDenormals: on x86 the SSE control register's
// flush-to-zero and denormals-are-zero bits, on 64-bit ARM the floating-point
// control register's flush-to-zero bit, which flushes inputs and results
// alike); benchmarks and comparisons of the engine alone do the same with this
// guard.
struct FlushDenormals
{
#if defined(__SSE__) || defined(_M_X64)
    FlushDenormals()
        : saved (_mm_getcsr())
    {
        _mm_setcsr (saved | 0x8040u);
    }
    ~FlushDenormals() { _mm_setcsr (saved); }
    unsigned int saved;
#elif defined(__aarch64__) && (defined(__GNUC__) || defined(__clang__))
    FlushDenormals()
        : saved (control())
    {
        setControl (saved | flushToZero);
    }
    ~FlushDenormals() { setControl (saved); }
    std::uint64_t saved;

private:
    static constexpr std::uint64_t flushToZero = std::uint64_t { 1 } << 24; // FPCR.FZ
    static std::uint64_t control() noexcept
    {
        std::uint64_t value;
        asm volatile("mrs %0, fpcr"
                     : "=r"(value));
        return value;
    }
    static void setControl (std::uint64_t value) noexcept { asm volatile("msr fpcr, %0"
                                                                         :
                                                                         : "r"(value)); }
#else
    #error "FlushDenormals needs this processor's way of flushing denormals to zero"
#endif
};
