/*
 * Puts counting versions of the C allocation functions and of operator new and delete in front of
 * glibc's allocator. Each one passes its own return address to note() or noteRelease(), which add
 * to one process-wide counter if the thread is counting and the caller lies in the chosen range;
 * the request then goes on to a __libc_ function. CountedScope switches the thread's flag. Where
 * the replacements are not compiled in, the functions in heapcounter still exist, but the counter
 * stays at 0.
 */
#include "HeapCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <new>

#if defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define VELORIN_SANITIZER_ALLOCATOR 1
 #endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 // GCC announces its sanitizers through these macros, while Clang answers __has_feature. That test
 // sits in an #if of its own because a preprocessor without __has_feature could not parse it in a
 // joint condition.
 #define VELORIN_SANITIZER_ALLOCATOR 1
#endif

#if defined(VELORIN_HEAP_COUNTING) && ! defined(VELORIN_SANITIZER_ALLOCATOR)
 #define VELORIN_REPLACE_HEAP 1
#endif

namespace
{
// Constant-initialised, so reading them inside the allocator allocates nothing.
thread_local bool countOnThisThread = false;
// Shared by all counting threads and never reset, so callers take the difference between two
// readings.
std::atomic<long> heapCalls { 0 };
std::atomic<const char*> callersBegin { nullptr };
std::atomic<const char*> callersEnd { nullptr };

// The range is half-open, and a null begin lets every caller count. The two ends are loaded
// separately, so set the range while no thread is counting.
bool isCountedCaller (const void* caller) noexcept
{
    const auto* begin = callersBegin.load (std::memory_order_relaxed);
    const auto* end = callersEnd.load (std::memory_order_relaxed);
    const auto* at = static_cast<const char*> (caller);
    return begin == nullptr || (at >= begin && at < end);
}

// Runs inside malloc and free, so nothing in here may allocate. The thread's flag is tested first,
// which spares the other threads the range check.
inline void note (const void* caller) noexcept
{
    if (countOnThisThread && isCountedCaller (caller))
        heapCalls.fetch_add (1, std::memory_order_relaxed);
}

inline void noteRelease (const void* p, const void* caller) noexcept
{
    if (p != nullptr)
        note (caller);
}
} // namespace

namespace heapcounter
{
bool isAvailable() noexcept
{
#if VELORIN_REPLACE_HEAP
    return true;
#else
    return false;
#endif
}

// Reports 0 throughout when the replacements are not compiled in; isAvailable() tells that apart
// from a run without heap calls.
long calls() noexcept { return heapCalls.load(); }

void countOnlyCallsFrom (const void* codeBegin, const void* codeEnd) noexcept
{
    callersBegin = static_cast<const char*> (codeBegin);
    callersEnd = static_cast<const char*> (codeEnd);
}

void countCallsFromEverywhere() noexcept { countOnlyCallsFrom (nullptr, nullptr); }

// Remembering the earlier value lets scopes nest: the end of an inner one leaves the outer one
// counting. The flag belongs to the thread, so a scope must end on the thread that opened it.
CountedScope::CountedScope() noexcept : wasCounting (countOnThisThread) { countOnThisThread = true; }
CountedScope::~CountedScope() { countOnThisThread = wasCounting; }
} // namespace heapcounter

#if VELORIN_REPLACE_HEAP
// Each replacement notes the address it returns to, which tells whose code
// made the call.
extern "C"
{
// glibc's own entry points. Forwarding to malloc by its usual name would call the replacement
// again without end.
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void __libc_free (void*);
void* __libc_memalign (std::size_t, std::size_t);
void* __libc_valloc (std::size_t);
void* __libc_pvalloc (std::size_t);

void* malloc (std::size_t size)
{
    // The address has to be taken here, in the replacement itself. Inside note() it would point
    // into this code instead of the caller's.
    note (__builtin_return_address (0));
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    note (__builtin_return_address (0));
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    // One call counts once, whether the block is resized in place, moved or newly made from a null
    // pointer.
    note (__builtin_return_address (0));
    return __libc_realloc (p, size);
}

void free (void* p)
{
    noteRelease (p, __builtin_return_address (0));
    __libc_free (p);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    note (__builtin_return_address (0));
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    note (__builtin_return_address (0));
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    // Noted before the arguments are checked, so a rejected call counts as well.
    note (__builtin_return_address (0));
    // The alignment must be a power of two and a multiple of the pointer size. With 8-byte
    // pointers 64 passes, while 24 is a multiple of 8 but fails because 24 & 23 is 16. On any
    // failure *result is left untouched.
    if (alignment == 0 || alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *result = p;
    return 0;
}

void* valloc (std::size_t size)
{
    note (__builtin_return_address (0));
    return __libc_valloc (size);
}

void* pvalloc (std::size_t size)
{
    note (__builtin_return_address (0));
    return __libc_pvalloc (size);
}
}

namespace
{
// Goes straight to __libc_malloc, since a detour through malloc would count one new twice. A size
// of 0 becomes 1 because operator new must not return null for it.
void* allocateOrNull (std::size_t size, const void* caller) noexcept
{
    note (caller);
    return __libc_malloc (size == 0 ? 1 : size);
}

void* allocateAlignedOrNull (std::size_t size, std::align_val_t alignment, const void* caller) noexcept
{
    note (caller);
    return __libc_memalign (static_cast<std::size_t> (alignment), size == 0 ? 1 : size);
}

// Kept apart from the allocation so that the nothrow forms can share the same helpers and return
// null.
void* orThrow (void* p)
{
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void release (void* p, const void* caller) noexcept
{
    noteRelease (p, caller);
    __libc_free (p);
}
} // namespace

// The return address is taken in the operator and handed down, so the caller recorded is the code
// containing the new expression.
void* operator new (std::size_t n) { return orThrow (allocateOrNull (n, __builtin_return_address (0))); }
void* operator new[] (std::size_t n) { return orThrow (allocateOrNull (n, __builtin_return_address (0))); }
void* operator new (std::size_t n, const std::nothrow_t&) noexcept { return allocateOrNull (n, __builtin_return_address (0)); }
void* operator new[] (std::size_t n, const std::nothrow_t&) noexcept { return allocateOrNull (n, __builtin_return_address (0)); }
void* operator new (std::size_t n, std::align_val_t a) { return orThrow (allocateAlignedOrNull (n, a, __builtin_return_address (0))); }
void* operator new[] (std::size_t n, std::align_val_t a) { return orThrow (allocateAlignedOrNull (n, a, __builtin_return_address (0))); }
void* operator new (std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAlignedOrNull (n, a, __builtin_return_address (0)); }
void* operator new[] (std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAlignedOrNull (n, a, __builtin_return_address (0)); }

// The size and alignment that other forms receive are not needed: __libc_free works from the
// pointer alone and also takes blocks from __libc_memalign.
void operator delete (void* p) noexcept { release (p, __builtin_return_address (0)); }
void operator delete[] (void* p) noexcept { release (p, __builtin_return_address (0)); }
void operator delete (void* p, std::size_t) noexcept { release (p, __builtin_return_address (0)); }
void operator delete[] (void* p, std::size_t) noexcept { release (p, __builtin_return_address (0)); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p, __builtin_return_address (0)); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p, __builtin_return_address (0)); }
void operator delete (void* p, std::align_val_t) noexcept { release (p, __builtin_return_address (0)); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p, __builtin_return_address (0)); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p, __builtin_return_address (0)); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p, __builtin_return_address (0)); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p, __builtin_return_address (0)); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p, __builtin_return_address (0)); }
#endif
