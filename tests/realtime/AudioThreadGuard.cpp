/*
 * Counts allocations and lock attempts made by a thread while it holds a guard, so that a test can
 * show that audio code makes none. The guard's constructor clears the counters and switches
 * counting on for its own thread; the destructor switches it off. In between, the replaced
 * operators and pthread functions add to the counters and then pass the call on to the C library.
 * The counters are shared by the whole process, so use one guard at a time.
 */
#include "AudioThreadGuard.h"

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

// This test binary replaces the global allocation functions and the mutex entry
// points, so that every allocation or lock taken while a guard is active on the
// calling thread is counted.
namespace
{
// Per thread, so work done by other threads during a guard is not counted.
thread_local bool watching = false;
std::atomic<int> allocations { 0 };
std::atomic<int> locks { 0 };

void* allocate (std::size_t size)
{
    if (watching)
        ++allocations;
    // Uses malloc, since new would lead straight back here. A size of zero asks for one byte
    // because malloc may return null for zero, while operator new must return a real pointer or
    // throw.
    if (void* memory = std::malloc (size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (watching)
        ++allocations;
    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 100
    // bytes at alignment 64 become (100 + 63) / 64 * 64 = 128.
    if (void* memory = std::aligned_alloc (align, (size + align - 1) / align * align))
        return memory;
    throw std::bad_alloc();
}

template <typename Function>
Function next (const char* name)
{
    // RTLD_NEXT finds the next definition after this binary's own. A plain call by name would
    // reach the replacement again and recurse without end.
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}
}

AudioThreadGuard::AudioThreadGuard()
{
    // The counters are cleared before counting starts, and the destructor leaves them as they are,
    // so they hold until the next guard.
    allocations = 0;
    locks = 0;
    watching = true;
}

AudioThreadGuard::~AudioThreadGuard()
{
    watching = false;
}

// While the guard is alive, copy the count before doing anything else that allocates, or that work
// is counted too.
int AudioThreadGuard::allocationCount() const { return allocations.load(); }
int AudioThreadGuard::lockCount() const { return locks.load(); }

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
// Memory from both malloc and aligned_alloc is released by free, so the size and alignment
// arguments of the other forms can be ignored.
void operator delete (void* memory) noexcept { std::free (memory); }
void operator delete[] (void* memory) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete (void* memory, std::align_val_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::align_val_t) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t, std::align_val_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t, std::align_val_t) noexcept { std::free (memory); }

// C linkage keeps the names unmangled, so that calls to the pthread functions resolve to these
// definitions.
extern "C"
{
    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        static const auto real = next<int (*) (pthread_mutex_t*)> ("pthread_mutex_lock");
        if (watching)
            ++locks;
        return real (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex)
    {
        static const auto real = next<int (*) (pthread_mutex_t*)> ("pthread_mutex_trylock");
        // Counted before the outcome is known, so an attempt that finds the mutex taken counts as
        // well.
        if (watching)
            ++locks;
        return real (mutex);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
    {
        static const auto real = next<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_rdlock");
        if (watching)
            ++locks;
        return real (lock);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
    {
        static const auto real = next<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_wrlock");
        if (watching)
            ++locks;
        return real (lock);
    }
}
