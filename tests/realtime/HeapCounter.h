#pragma once

// Counts every call into the heap (the C allocation functions and every form
// of operator new and delete) made on a thread while it asks for counting.
// The functions are replaced for the whole process, so a module the program
// loads at run time is counted too. Counting needs the C library's own entry
// points to forward to (glibc); elsewhere, and under a sanitizer that brings
// its own allocator, nothing is replaced and isAvailable() says so.
namespace heapcounter
{
bool isAvailable() noexcept;

// Calls made on counting threads since the program started. A release of a
// null pointer is no call into the heap and is not counted.
long calls() noexcept;

// From now on only calls made directly by code in [codeBegin, codeEnd) count,
// for instance a loaded module's: what the host calling it does is not the
// module's. A module's calls made for it by shared libraries (an out-of-line
// standard string's growth) are not seen this way.
void countOnlyCallsFrom (const void* codeBegin, const void* codeEnd) noexcept;
void countCallsFromEverywhere() noexcept;

// Counts the calls made on this thread while it lives.
class CountedScope
{
public:
    CountedScope() noexcept;
    ~CountedScope();
    CountedScope (const CountedScope&) = delete;
    CountedScope& operator= (const CountedScope&) = delete;

private:
    const bool wasCounting;
};

// The calls made on this thread while running f.
template <typename Function>
long callsDuring (Function&& f)
{
    const auto before = calls();
    {
        const CountedScope counted;
        f();
    }
    return calls() - before;
}
} // namespace heapcounter
