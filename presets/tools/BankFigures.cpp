#include "presets/tools/BankFigures.h"

#include "presets/tools/PresetPhrase.h"
#include "presets/tools/SignalFigures.h"
#include "processor/FmSynthAudioProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <initializer_list>
#include <numbers>
#include <tuple>
#include <utility>

namespace
{
constexpr double dcBelowHz = 5.0;
constexpr double subBelowHz = 20.0;
constexpr double heldSeconds = 2.0;
constexpr double phraseTailSeconds = 3.0;
constexpr double settledSeconds = 1.0;

constexpr int c1 = 24, c2 = 36, c3 = 48, e3 = 52, g3 = 55, c4 = 60, c7 = 96;

PresetPhrase singleNote (int note)
{
    return { { note }, heldSeconds, phraseTailSeconds };
}

double raw (FmSynthAudioProcessor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

// The chorus delay swings by up to depth x 5 ms around 10 ms at the chorus
// rate, so its wet signal's pitch moves by up to 2 pi x rate x swing. The
// settings are taken as the block processing takes them, Movement included.
double chorusSpreadCents (int presetIndex)
{
    FmSynthAudioProcessor processor;
    processor.loadPreset (presetIndex);
    const auto movement = (raw (processor, "macro_movement") - 0.5) * 0.6;
    const auto mix = std::clamp (raw (processor, "cho_mix") + movement, 0.0, 1.0);
    if (mix <= 0.0)
        return 0.0;
    const auto rate = std::clamp (raw (processor, "cho_rate"), 0.05, 10.0);
    const auto depth = std::clamp (raw (processor, "cho_depth") + movement, 0.0, 1.0);
    const auto swingSeconds = depth * 0.005;
    return 1200.0 * std::log2 (1.0 + 2.0 * std::numbers::pi * rate * swingSeconds);
}

struct Reading
{
    const StereoSignal* signal;
    std::string_view phrase;
};

// DC is read once the notes have settled, over the second half of the hold:
// a note's first and last cycles carry a little energy below 5 Hz of their
// own, as any onset does, and that is no offset.
std::pair<double, std::string_view> highestSettledDc (std::initializer_list<Reading> readings)
{
    const auto settled = static_cast<int> (settledSeconds * phraseSampleRate);
    const auto release = static_cast<int> (heldSeconds * phraseSampleRate);
    std::pair<double, std::string_view> highest { -std::numeric_limits<double>::infinity(), {} };
    for (const auto& reading : readings)
    {
        const auto dc = signalfigures::lowBandDecibels (*reading.signal, dcBelowHz, settled, release);
        if (dc > highest.first)
            highest = { dc, reading.phrase };
    }
    return highest;
}
} // namespace

BankFigures measureFactoryPreset (int presetIndex, const BankFigureOptions& options)
{
    using namespace signalfigures;

    const PresetPhrase chordPhrase { { c3, e3, g3 }, heldSeconds, options.longestTailSeconds };
    const auto chordRun = renderPhrase (presetIndex, chordPhrase);
    const auto phraseLength = noteOffSample (chordPhrase) + static_cast<int> (phraseTailSeconds * phraseSampleRate);
    const auto chord = chordRun.head (phraseLength);

    const auto low = renderPhrase (presetIndex, singleNote (c1));
    const auto bass = renderPhrase (presetIndex, singleNote (c2));
    const auto middle = renderPhrase (presetIndex, singleNote (c4));
    const auto top = renderPhrase (presetIndex, singleNote (c7));

    BankFigures figures;
    figures.loudness = integratedLoudness (chord);
    figures.truePeak = truePeakDecibels (chord);
    std::tie (figures.dc, figures.dcPhrase) = highestSettledDc ({ { &chord, "chord" }, { &low, "C1" }, { &bass, "C2" },
                                                                 { &middle, "C4" }, { &top, "C7" } });
    figures.subShare = lowBandShare (bass, subBelowHz);
    figures.tailSeconds = secondsUntilBelow (chordRun, noteOffSample (chordPhrase), bankbounds::tailThreshold);
    figures.topChange = integratedLoudness (top) - integratedLoudness (middle);
    figures.chorusSpreadCents = chorusSpreadCents (presetIndex);
    return figures;
}

namespace bankbounds
{
std::optional<double> loudnessTarget (std::string_view category)
{
    struct Target
    {
        std::string_view category;
        double loudness;
    };
    constexpr std::array<Target, 7> targets { {
        { "Bass", -12.0 }, { "Keys", -14.5 }, { "Pads", -14.0 }, { "Leads", -13.0 },
        { "Plucks", -18.0 }, { "Bells", -17.5 }, { "FX", -14.5 },
    } };
    for (const auto& target : targets)
        if (target.category == category)
            return target.loudness;
    return std::nullopt;
}

bool isGivenPreset (int presetIndex)
{
    constexpr std::array<int, 8> given { 0, 10, 20, 30, 40, 48, 56, 99 };
    return std::find (given.begin(), given.end(), presetIndex) != given.end();
}
} // namespace bankbounds
