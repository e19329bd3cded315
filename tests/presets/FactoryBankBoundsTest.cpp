/*
 * Holds the factory presets to the bank's limits for loudness, peak, DC, sub-bass and tail length,
 * with a chorus limit for organs. The measured test runs once for each preset that is not marked
 * as given, while the check on category targets reads the whole bank without rendering. A further
 * test pins the list of given presets, because that list decides which ones escape measurement.
 */
#include <gtest/gtest.h>

#include "presets/FactoryPresets.h"
#include "presets/tools/BankFigures.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace
{
std::vector<int> designedPresets()
{
    std::vector<int> indices;
    for (int i = 0; i < numFactoryPresets; ++i)
        if (! bankbounds::isGivenPreset (i))
            indices.push_back (i);
    return indices;
}

// The match is case-sensitive and looks at the preset's name, not its category.
bool isOrgan (std::string_view name)
{
    return name.find ("Organ") != std::string_view::npos;
}

// GoogleTest wants unique names of letters, digits and underscores. The index keeps them unique
// even if two presets share a name, and the cast is needed because isalnum is undefined for
// negative char values.
std::string boundsTestName (const ::testing::TestParamInfo<int>& info)
{
    auto name = std::to_string (info.param) + "_" + factoryPresets[(size_t) info.param].name;
    std::replace_if (name.begin(), name.end(), [] (char c) { return ! std::isalnum ((unsigned char) c); }, '_');
    return name;
}

class DesignedPreset : public ::testing::TestWithParam<int>
{
};
} // namespace

// The tail is followed a little past its bound, so that a tail that never
// ends reads as too long rather than as the length of the rendering.
TEST_P (DesignedPreset, staysWithinTheBankBounds)
{
    const auto index = GetParam();
    const auto& preset = factoryPresets[(size_t) index];
    const auto figures = measureFactoryPreset (index, { bankbounds::maxTailSeconds + 0.5 });

    const auto target = bankbounds::loudnessTarget (preset.category);
    // An unknown category must stop the test here, since the next line dereferences the target.
    ASSERT_TRUE (target.has_value()) << preset.category;
    EXPECT_NEAR (figures.loudness, *target, bankbounds::maxDistanceFromTarget) << "LUFS of the chord";
    EXPECT_LE (figures.truePeak, bankbounds::maxTruePeak) << "dBTP of the chord";
    EXPECT_LT (figures.dc, bankbounds::maxDc) << "dBFS below 5 Hz, " << figures.dcPhrase;
    EXPECT_LE (figures.subShare, bankbounds::maxSubShare) << "share below 20 Hz at C2";
    EXPECT_LT (figures.tailSeconds, bankbounds::maxTailSeconds) << "seconds until -80 dBFS after the chord";
    if (isOrgan (preset.name))
    {
        EXPECT_LT (figures.chorusSpreadCents, bankbounds::maxOrganChorusCents) << "cents of chorus swing";
    }
}

INSTANTIATE_TEST_SUITE_P (FactoryBankBounds, DesignedPreset, ::testing::ValuesIn (designedPresets()), boundsTestName);

TEST (FactoryBankBounds, categoryTargetsSpanAtMostSixLoudnessUnits)
{
    std::vector<double> targets;
    for (const auto& preset : factoryPresets)
    {
        const auto target = bankbounds::loudnessTarget (preset.category);
        ASSERT_TRUE (target.has_value()) << preset.name << ": " << preset.category;
        targets.push_back (*target);
    }
    // Bass has to be the loudest target, or tied for it. The exact comparison works because both
    // sides come from the same function.
    const auto [lowest, highest] = std::minmax_element (targets.begin(), targets.end());
    EXPECT_LE (*highest - *lowest, bankbounds::maxTargetSpan);
    EXPECT_EQ (*highest, *bankbounds::loudnessTarget ("Bass"));
}

TEST (FactoryBankBounds, theEightOriginalPresetsAreTheOnesLeftOut)
{
    // The loop collects indices in ascending order, so this list must be ascending too. Marking
    // another preset as given takes it out of the measured test and fails here.
    const std::vector<int> expected { 0, 10, 20, 30, 40, 48, 56, 99 };
    std::vector<int> given;
    for (int i = 0; i < numFactoryPresets; ++i)
        if (bankbounds::isGivenPreset (i))
            given.push_back (i);
    EXPECT_EQ (given, expected);
}
