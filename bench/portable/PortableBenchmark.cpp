/*
 * Registers benchmark cases during static initialisation, then runs and prints those whose names
 * match the command-line filter. RunSpecifiedBenchmarks walks the registry and hands each argument
 * set to runCase, which calls the benchmark function with a fresh State and a growing iteration
 * count until one run is long enough to trust. The function's own range-for loop drives the
 * clocks: begin starts them and the iterator's last comparison stops them. Initialize must come
 * before RunSpecifiedBenchmarks, since it sets the filter that the run reads.
 */
#include "benchmark/benchmark.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>

#if defined(_WIN32)
 #include <windows.h>
#else
 #include <time.h>
#endif

namespace benchmark
{
namespace
{
double threadProcessorSeconds()
{
#if defined(_WIN32)
    FILETIME created, ended, kernel, user;
    GetThreadTimes (GetCurrentThread(), &created, &ended, &kernel, &user);
    // FILETIME splits a count of 100 ns ticks into two 32-bit halves, so the high half is widened
    // before the shift.
    const auto ticks = [] (const FILETIME& t) { return ((uint64_t) t.dwHighDateTime << 32) | t.dwLowDateTime; };
    return (double) (ticks (kernel) + ticks (user)) * 1.0e-7;
#else
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
#endif
}

double wallSecondsNow()
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The smallest step the processor-time clock takes: where it counts in
// scheduler ticks (as under wine), a run must last many of them for its
// figure to mean anything.
double processorClockStep()
{
    // Measured once, by spinning until the reading changes. The largest of three tries is kept, so
    // that one short step cannot make the clock look finer than it is.
    static const double step = []
    {
        auto largest = 0.0;
        for (int i = 0; i < 3; ++i)
        {
            const auto start = threadProcessorSeconds();
            auto now = start;
            while (now == start)
                now = threadProcessorSeconds();
            largest = std::max (largest, now - start);
        }
        return largest;
    }();
    return step;
}

// One step of error is then about one percent of a run. A clock stepping by 10 ms lifts the
// minimum run to 1 s, even where a case asks for 0.1 s.
constexpr double clockStepsPerRun = 100.0;

// A function-local static, because registrations run during the static initialisation of other
// units, possibly before this one's globals exist. The unique_ptrs keep each Benchmark at a fixed
// address while the vector grows, so pointers returned earlier stay valid.
std::vector<std::unique_ptr<internal::Benchmark>>& registry()
{
    static std::vector<std::unique_ptr<internal::Benchmark>> benchmarks;
    return benchmarks;
}

std::string filterPattern = ".";
constexpr auto filterOption = "--benchmark_filter=";

// The rate is taken before the inversion, so the two flags together give time per unit. With 1000
// iterations in 0.2 s, a value of 1000 * 1e-6 becomes 0.005 and then 200, the microseconds per
// iteration.
double counterValue (const Counter& counter, const State& state)
{
    auto value = counter.value;
    if ((counter.flags & Counter::kIsIterationInvariant) != 0)
        value *= (double) state.iterations();
    if ((counter.flags & Counter::kIsRate) != 0)
        value /= state.processorSeconds;
    if ((counter.flags & Counter::kInvert) != 0)
        value = 1.0 / value;
    return value;
}

// The filter is matched against this whole name, for example heavySound/64/16/1/min_time:0.200.
// The time shown is the one asked for, not the one the clock step may raise it to.
std::string caseName (const internal::Benchmark& b, const std::vector<int64_t>& arguments)
{
    auto name = b.name;
    for (auto a : arguments)
        name += "/" + std::to_string (a);
    if (b.minTimeGiven)
    {
        char text[32];
        std::snprintf (text, sizeof text, "/min_time:%.3f", b.minTime);
        name += text;
    }
    return name;
}

// As the library does: from one iteration up, each try sized from the last
// one's time, until a run lasts the minimum time.
State runCase (const internal::Benchmark& b, const std::vector<int64_t>& arguments)
{
    const auto minTime = std::max (b.minTime, clockStepsPerRun * processorClockStep());
    int64_t iterations = 1;
    for (;;)
    {
        // Each try calls the whole function again, so its setup before the loop is repeated too,
        // and only the last try is reported.
        State state (arguments, iterations);
        b.function (state);
        const auto seconds = state.processorSeconds;
        if (seconds >= minTime || iterations >= 1000000000)
            return state;
        // A run of 1000 iterations that took 0.2 s of a wanted 0.5 s gives 0.5 * 1.4 / 0.2 = 3.5,
        // so 3500 come next. The 1.4 aims past the minimum, and very short runs, whose times say
        // little, just grow tenfold.
        const auto multiplier = seconds <= minTime / 10.0 ? 10.0 : minTime * 1.4 / std::max (seconds, 1.0e-9);
        // Growth by at least one keeps the loop moving: one iteration times 1.43 would round back
        // to one.
        iterations = std::max (iterations + 1, (int64_t) std::llround ((double) iterations * multiplier));
    }
}

void report (const std::string& name, const State& state)
{
    const auto n = (double) state.iterations();
    std::printf ("%-60s %12.0f ns %12.0f ns %10lld", name.c_str(), state.wallSeconds / n * 1.0e9,
                 state.processorSeconds / n * 1.0e9, (long long) state.iterations());
    if (state.itemsProcessed > 0)
        std::printf (" items_per_second=%.4g/s", (double) state.itemsProcessed / state.processorSeconds);
    // Only a plain rate gets the per-second suffix; an inverted one is already time per unit.
    for (const auto& [counterName, counter] : state.counters)
        std::printf (" %s=%.4g%s", counterName.c_str(), counterValue (counter, state),
                     (counter.flags & Counter::kIsRate) != 0 && (counter.flags & Counter::kInvert) == 0 ? "/s" : "");
    if (! state.label.empty())
        std::printf (" %s", state.label.c_str());
    std::printf ("\n");
    std::fflush (stdout);
}
} // namespace

State::State (std::vector<int64_t> a, int64_t n) : arguments (std::move (a)), iterationCount (n) {}

// The processor clock is read at the ends of a run only: under wine each
// reading is a round trip to the server, which would land in the measured
// time of a benchmark that pauses every iteration. A pause is timed by the
// wall clock, which is cheap everywhere, and taken off both figures; what
// runs in a pause is one thread's work, so its wall time is its processor time.
void State::PauseTiming()
{
    if (running)
        pauseStart = wallSecondsNow();
    running = false;
}

void State::ResumeTiming()
{
    // A resume before the loop has begun has no pause to account for, hence the check on started.
    if (! running && started)
        pausedSeconds += wallSecondsNow() - pauseStart;
    running = true;
}

void State::finish()
{
    PauseTiming();
    processorSeconds = threadProcessorSeconds() - processorStart - pausedSeconds;
    wallSeconds = wallSecondsNow() - wallStart - pausedSeconds;
}

State::Iterator State::begin()
{
    // The clocks start here, so whatever the function did before its loop is not measured.
    processorStart = threadProcessorSeconds();
    wallStart = wallSecondsNow();
    started = running = true;
    return { this, iterationCount };
}

// Ignores its argument and counts down instead. The comparison that ends the loop also stops the
// clocks, so a benchmark must run its loop to the end: after an early break the measured times
// would stay zero.
bool State::Iterator::operator!= (const Iterator&) const
{
    if (left > 0)
        return true;
    state->finish();
    return false;
}

namespace internal
{
Benchmark::Benchmark (std::string n, void (*f) (State&)) : name (std::move (n)), function (f) {}

Benchmark* Benchmark::Arg (int64_t value)
{
    argumentSets.push_back ({ value });
    return this;
}

// Every list needs at least one value, as the first set takes element 0 of each. Sets are
// appended, so repeated calls add up.
Benchmark* Benchmark::ArgsProduct (const std::vector<std::vector<int64_t>>& lists)
{
    std::vector<std::size_t> index (lists.size(), 0);
    for (;;)
    {
        std::vector<int64_t> set;
        for (std::size_t i = 0; i < lists.size(); ++i)
            set.push_back (lists[i][index[i]]);
        argumentSets.push_back (set);

        auto position = lists.size();
        // Counts like an odometer with the last list turning fastest: { 64, 512 } and { 1, 0 }
        // give 64/1, 64/0, 512/1, 512/0. Position reaches 0 once the first list has wrapped too.
        while (position > 0 && ++index[position - 1] == lists[position - 1].size())
            index[--position] = 0;
        if (position == 0)
            return this;
    }
}

Benchmark* Benchmark::MinTime (double seconds)
{
    minTime = seconds;
    minTimeGiven = true;
    return this;
}

Benchmark* registerBenchmark (const char* name, void (*function) (State&))
{
    registry().push_back (std::make_unique<Benchmark> (name, function));
    return registry().back().get();
}

void useValue (const void* p)
{
    // A volatile store must be carried out, so the address counts as used.
    static const void* volatile sink;
    sink = p;
}
} // namespace internal

// The limit is included when a step lands on it: 0 to 9 by 1 gives ten values. The step must be
// positive for the loop to end.
std::vector<int64_t> CreateDenseRange (int64_t start, int64_t limit, int step)
{
    std::vector<int64_t> values;
    for (auto v = start; v <= limit; v += step)
        values.push_back (v);
    return values;
}

void Initialize (int* argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < *argc; ++i)
    {
        // Filter options are taken out and the rest moved down, so ReportUnrecognizedArguments
        // sees only what was not understood. The last filter given wins.
        if (std::strncmp (argv[i], filterOption, std::strlen (filterOption)) == 0)
            filterPattern = argv[i] + std::strlen (filterOption);
        else
            argv[kept++] = argv[i];
    }
    *argc = kept;
}

bool ReportUnrecognizedArguments (int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        std::fprintf (stderr, "%s: unrecognized argument '%s'\n", argv[0], argv[i]);
    return argc > 1;
}

std::size_t RunSpecifiedBenchmarks()
{
    const std::regex filter (filterPattern);
    std::printf ("processor clock step %.3g s\n", processorClockStep());
    std::printf ("%-60s %15s %15s %10s\n", "Benchmark", "Time", "CPU", "Iterations");
    std::size_t run = 0;
    for (const auto& b : registry())
    {
        // A benchmark registered without arguments still runs once, with an empty set.
        const auto sets = b->argumentSets.empty() ? std::vector<std::vector<int64_t>> { {} } : b->argumentSets;
        for (const auto& arguments : sets)
        {
            const auto name = caseName (*b, arguments);
            // A match anywhere in the name is enough, so the default pattern selects every case.
            if (! std::regex_search (name, filter))
                continue;
            report (name, runCase (*b, arguments));
            ++run;
        }
    }
    return run;
}
} // namespace benchmark
