#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

// The processor's parameter tree runs a timer, so benchmarks run with the
// framework's message manager in place, as in a host.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
