#pragma once

#include <optional>
#include <string_view>

// The figures by which the factory bank is judged, each measured on the
// phrases below at 48 kHz, velocity 100 and master volume as loaded:
// - the chord phrase: C3, E3 and G3 held for 2 s, then released;
// - single notes at C1, C2 (the on-screen keyboard's lowest C), C4 and C7,
//   each held for 2 s and followed by 3 s of tail.
struct BankFigures
{
    double loudness = 0.0;        // LUFS, the chord phrase's 5 s
    double truePeak = 0.0;        // dBTP, the chord phrase
    double dc = 0.0;              // dBFS below 5 Hz once settled, the highest of all phrases
    std::string_view dcPhrase;    // the phrase that gave it
    double subShare = 0.0;        // share of the energy below 20 Hz at C2
    double tailSeconds = 0.0;     // after the chord's note-off, until it stays below -80 dBFS
    double topChange = 0.0;       // LU, loudness at C7 minus loudness at C4
    double chorusSpreadCents = 0.0; // the chorus's pitch swing on its wet signal, at rest
};

// How far the chord's tail is followed: the longest tail that can be told
// apart from one that never ends.
struct BankFigureOptions
{
    double longestTailSeconds = 30.0;
};

BankFigures measureFactoryPreset (int presetIndex, const BankFigureOptions& options = {});

// What the bank holds its designed presets to.
namespace bankbounds
{
inline constexpr double maxDistanceFromTarget = 4.0; // LU
inline constexpr double maxTargetSpan = 6.0;         // LU
inline constexpr double maxTruePeak = 0.0;           // dBTP
inline constexpr double maxDc = -60.0;               // dBFS
inline constexpr double maxSubShare = 0.3;
inline constexpr double maxTailSeconds = 10.0;
inline constexpr double maxOrganChorusCents = 15.0;
inline constexpr double tailThreshold = -80.0;       // dBFS

// The chord phrase's loudness each category aims at: basses on top, bells
// and plucks at the bottom. Empty for a category the bank does not know.
std::optional<double> loudnessTarget (std::string_view category);

// The eight presets the bank holds unchanged since its first version; they
// keep their own levels.
bool isGivenPreset (int presetIndex);
} // namespace bankbounds
