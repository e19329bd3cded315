#pragma once

// The part of Google Benchmark's interface that the benchmarks here use,
// measured the same way (each case repeated until its run of iterations
// lasts the minimum time; times and rates per second of this thread's
// processor time), for builds where the library is not at hand, such as the
// Windows cross build. Built natively too, it gives a like-for-like figure
// beside the library's.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace benchmark
{
class Counter
{
public:
    enum Flags
    {
        kDefaults = 0,
        kIsRate = 1,
        kIsIterationInvariant = 2,
        kIsIterationInvariantRate = kIsRate | kIsIterationInvariant,
        kInvert = 4
    };

    Counter (double v = 0.0, int f = kDefaults) : value (v), flags (f) {}

    double value;
    int flags;
};

inline Counter::Flags operator| (Counter::Flags a, Counter::Flags b)
{
    return static_cast<Counter::Flags> (static_cast<int> (a) | static_cast<int> (b));
}

class State
{
public:
    State (std::vector<int64_t> arguments, int64_t iterationCount);

    int64_t range (std::size_t index = 0) const { return arguments.at (index); }
    int64_t iterations() const { return iterationCount; }
    void PauseTiming();
    void ResumeTiming();
    void SetLabel (const std::string& text) { label = text; }
    void SetItemsProcessed (int64_t items) { itemsProcessed = items; }

    // What `for (auto _ : state)` takes: nothing, and not worth a warning.
    struct [[maybe_unused]] Value {};

    struct Iterator
    {
        State* state;
        int64_t left;
        bool operator!= (const Iterator&) const;
        Iterator& operator++() { --left; return *this; }
        Value operator*() const { return {}; }
    };
    Iterator begin();
    Iterator end() { return { this, 0 }; }

    std::map<std::string, Counter> counters;

    // Filled by the run.
    std::string label;
    int64_t itemsProcessed = 0;
    double processorSeconds = 0.0, wallSeconds = 0.0;

private:
    void finish();

    std::vector<int64_t> arguments;
    int64_t iterationCount;
    double processorStart = 0.0, wallStart = 0.0, pauseStart = 0.0, pausedSeconds = 0.0;
    bool started = false, running = false;
};

namespace internal
{
class Benchmark
{
public:
    Benchmark (std::string name, void (*function) (State&));

    Benchmark* Arg (int64_t value);
    Benchmark* ArgsProduct (const std::vector<std::vector<int64_t>>& lists);
    Benchmark* MinTime (double seconds);

    std::string name;
    void (*function) (State&);
    std::vector<std::vector<int64_t>> argumentSets;
    double minTime = 0.5;
    bool minTimeGiven = false;
};

Benchmark* registerBenchmark (const char* name, void (*function) (State&));
void useValue (const void* p);
} // namespace internal

std::vector<int64_t> CreateDenseRange (int64_t start, int64_t limit, int step);

template <typename T>
inline void DoNotOptimize (T&& value)
{
    internal::useValue (&value);
}

void Initialize (int* argc, char** argv);
bool ReportUnrecognizedArguments (int argc, char** argv);
std::size_t RunSpecifiedBenchmarks();
inline void Shutdown() {}
} // namespace benchmark

#define BENCHMARK_NAME_JOIN2(a, b) a##b
#define BENCHMARK_NAME_JOIN(a, b) BENCHMARK_NAME_JOIN2 (a, b)
#define BENCHMARK(function) \
    static ::benchmark::internal::Benchmark* BENCHMARK_NAME_JOIN (benchmarkRegistration, __LINE__) \
        [[maybe_unused]] = ::benchmark::internal::registerBenchmark (#function, function)
