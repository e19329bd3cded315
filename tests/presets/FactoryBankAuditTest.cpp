/*
 * Audits the built-in preset bank as data: names, categories, storage layout, order of settings
 * and values. Each preset is a begin/end range of parameter id and value pairs, which the helpers
 * turn into id lists or into lists of preset indices. The grid test compares the values with
 * ranges read from a live processor, so a change to the parameter layout can fail it without any
 * change to the bank. Indices are written out as numbers throughout, so inserting or moving a
 * preset breaks several tests at once.
 */
#include <gtest/gtest.h>

#include "presets/FactoryPresets.h"
#include "processor/FmSynthAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// The position in this list is the preset index. The first 64 names form one half and the second
// half starts with "Warehouse Sub" at index 64.
const std::vector<std::string_view> expectedNames {
    "Sub Boom", "FM Punch", "Acid Growl", "Round Bass", "Slap Bass", "Dub Sub", "Metal Bass", "Funk Bass",
    "Deep House Bass", "Reese Bass",
    "DX Rhodes", "Wurlitzer", "Jazz Organ", "Clavinet", "Mellow Keys", "Honky Tonk", "Glass Keys",
    "Vintage EP", "Music Box", "Church Organ",
    "Warm Pad", "Airy Strings", "Dark Drone", "Shimmer Pad", "Analog Brass Pad", "Cloud Pad",
    "Evolving Pad", "Vocal Pad", "Night Pad", "Sunrise Pad",
    "Saw Lead", "FM Scream", "Smooth Lead", "Square Lead", "Brass Lead", "Whistle Lead", "Neon Lead",
    "Violin Lead", "Laser Lead", "Power Lead",
    "Pluck", "Karplus Pluck", "Marimba", "Koto", "Bass Pluck", "Synth Pluck", "Harp", "Nylon Pluck",
    "FM Bell", "Tubular Bell", "Glass Bell", "Music Box Bell", "Gong", "Chime", "Celesta", "Temple Bell",
    "Space Whale", "Alien Transmission", "Riser", "Falling Star", "Wind Chimes", "Sub Drop", "Crystal",
    "Nightmare",
    "Warehouse Sub", "Rubber Bass", "Grime Bass", "Donk Bass", "Wobble Bass", "Mono Bass", "Tape Bass",
    "808 Glide", "Garage Bass", "Cold Bass",
    "Suitcase EP", "Dyno Piano", "Toy Piano", "Gospel Organ", "Soft Clav", "Felt Keys", "Harpsi Keys",
    "Bell Piano", "Analog Keys", "Dusty Keys",
    "Velvet Pad", "Ice Pad", "Choir Pad", "Analog Wash", "Deep Space Pad", "Glass Choir", "Tape Strings",
    "Hollow Pad", "Solar Pad", "Midnight Pad",
    "Sync Lead", "Porta Lead", "Acid Lead", "Flute Lead", "Growl Lead", "Chiptune Lead", "Sax Lead",
    "Trance Lead", "Theremin", "Rave Stab Lead",
    "Banjo Pluck", "Kalimba", "Steel Drum", "Muted Guitar", "Crystal Pluck", "Wood Pluck", "Echo Pluck",
    "Sitar Pluck",
    "Cathedral Bell", "Sleigh Bell", "Iron Bell", "Fairy Bell", "Deep Bell", "Bright Chime", "Tine Bell",
    "Ancient Bell",
    "Laser Zap", "Reverse Swell", "Robot Voice", "Underwater", "Alarm", "Sci-Fi Sweep", "Ghost Choir",
    "Impact",
};

// A stretch of neighbouring presets that share one category.
struct CategoryRun
{
    std::string_view category;
    int count;
};

// The counts add up to 64 (four runs of 10 and three of 8), so going through the sequence twice
// covers 128 presets.
const std::vector<CategoryRun> halfSequence {
    { "Bass", 10 }, { "Keys", 10 }, { "Pads", 10 }, { "Leads", 10 }, { "Plucks", 8 }, { "Bells", 8 }, { "FX", 8 },
};

// Keeps the stored order and any repeats, because the order test relies on seeing both. The views
// point at the preset's own id strings, so nothing is copied.
std::vector<std::string_view> idsOf (const FactoryPreset& preset)
{
    std::vector<std::string_view> ids;
    for (auto* pair = preset.begin; pair != preset.end; ++pair)
        ids.emplace_back (pair->parameterId);
    return ids;
}

// Lists, in ascending order, the presets that set the id to exactly this value. The floats are
// compared without tolerance, so the argument has to be the same float as the stored one.
std::vector<int> indicesSetting (std::string_view id, float value)
{
    std::vector<int> indices;
    for (int i = 0; i < numFactoryPresets; ++i)
        for (auto* pair = factoryPresets[(size_t) i].begin; pair != factoryPresets[(size_t) i].end; ++pair)
            if (pair->parameterId == id && pair->value == value)
                indices.push_back (i);
    return indices;
}

// Unlike indicesSetting, this ignores the value and lists a preset once even if it repeats the id.
std::vector<int> indicesNaming (std::string_view id)
{
    std::vector<int> indices;
    for (int i = 0; i < numFactoryPresets; ++i)
    {
        const auto ids = idsOf (factoryPresets[(size_t) i]);
        if (std::find (ids.begin(), ids.end(), id) != ids.end())
            indices.push_back (i);
    }
    return indices;
}

// The legal values of one parameter, read from the processor's own layout.
struct Grid
{
    // Bounds and step are in the parameter's real units, not in the normalised 0 to 1 range.
    float start, end, interval;

    // A value fits if it lies within the bounds and a whole number of steps from start. With start
    // 0 and interval 0.05, 0.35 is 7 steps and passes, while 0.37 is 7.4 steps and fails. The
    // tolerances absorb float rounding, for example a quotient that comes out just beside 7. The
    // interval must not be zero: the quotient would be infinite or NaN and every value would be
    // refused.
    bool holds (float value) const
    {
        if (value < start - 1.0e-6f || value > end + 1.0e-6f)
            return false;
        const auto steps = (value - start) / interval;
        return std::abs (steps - std::round (steps)) < 1.0e-3f;
    }
};

// The processor exists only for this call; the map holds copies of the numbers and can outlive it.
std::map<std::string, Grid> parameterGrids()
{
    FmSynthAudioProcessor processor;
    std::map<std::string, Grid> grids;
    for (auto* parameter : processor.getParameters())
    {
        // The cast result is used without a null test, so every parameter of the processor has to
        // be a ranged one.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto& range = ranged->getNormalisableRange();
        auto interval = range.interval;
        // The values of a choice are whole item indices, so its step is 1 whatever interval its
        // range reports.
        if (dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr)
            interval = 1.0f;
        grids[ranged->getParameterID().toStdString()] = { range.start, range.end, interval };
    }
    return grids;
}
} // namespace

TEST (FactoryBank, holdsTheNamedPresetsAtTheirIndices)
{
    // Fatal on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ (factoryPresets.size(), expectedNames.size());
    for (size_t i = 0; i < factoryPresets.size(); ++i)
        EXPECT_EQ (std::string_view (factoryPresets[i].name), expectedNames[i]) << "index " << i;
}

TEST (FactoryBank, bothHalvesFollowTheCategorySequence)
{
    // Runs on across both halves and is never reset, so it always names the preset under test.
    size_t index = 0;
    for (int half = 0; half < 2; ++half)
        for (const auto& run : halfSequence)
            for (int n = 0; n < run.count; ++n, ++index)
                EXPECT_EQ (std::string_view (factoryPresets[index].category), run.category) << "index " << index;
    // Confirms that the runs covered the whole expected bank and not just a prefix of it.
    EXPECT_EQ (index, 128u);

    // Collects each category once, in the order of first appearance. The second half adds nothing
    // new, so the result equals the sequence of a single half.
    std::vector<std::string_view> firstAppearance;
    for (const auto& preset : factoryPresets)
        if (std::find (firstAppearance.begin(), firstAppearance.end(), preset.category) == firstAppearance.end())
            firstAppearance.emplace_back (preset.category);
    const std::vector<std::string_view> expected { "Bass", "Keys", "Pads", "Leads", "Plucks", "Bells", "FX" };
    EXPECT_EQ (firstAppearance, expected);
}

TEST (FactoryBank, pairRangesFormOneArrayOf3762PairsWithoutGaps)
{
    // Each range has to end where the next begins. Writing i + 1 < size() avoids the unsigned
    // wrap-around that size() - 1 would give for an empty bank.
    for (size_t i = 0; i + 1 < factoryPresets.size(); ++i)
        EXPECT_EQ (factoryPresets[i].end, factoryPresets[i + 1].begin) << "after index " << i;
    // With no gaps, the distance from the first begin to the last end equals the sum of all preset
    // sizes.
    EXPECT_EQ (factoryPresets.back().end - factoryPresets.front().begin, 3762);
}

TEST (FactoryBank, presetSizesStayWithin22And36WithTheExtremesWhereTheyBelong)
{
    for (size_t i = 0; i < factoryPresets.size(); ++i)
    {
        const auto size = factoryPresets[i].end - factoryPresets[i].begin;
        // Only these four presets may sit on the limits: 2 and 3 have exactly 22 pairs, 101 and
        // 127 exactly 36. The others must lie strictly between, from 23 to 35.
        const bool smallest = i == 2 || i == 3;
        const bool largest = i == 101 || i == 127;
        if (smallest)
        {
            EXPECT_EQ (size, 22) << factoryPresets[i].name;
        }
        else if (largest)
        {
            EXPECT_EQ (size, 36) << factoryPresets[i].name;
        }
        else
        {
            EXPECT_GT (size, 22) << factoryPresets[i].name;
            EXPECT_LT (size, 36) << factoryPresets[i].name;
        }
    }
}

TEST (FactoryBank, everyPresetKeepsTheAuthoredOrderWithoutRepeatedIds)
{
    for (const auto& preset : factoryPresets)
    {
        const auto ids = idsOf (preset);
        // Fatal, since front() and ids.size() - 1 below need at least one id.
        ASSERT_FALSE (ids.empty()) << preset.name;
        EXPECT_EQ (ids.front(), "algorithm") << preset.name;
        // A set drops repeats, so equal sizes mean that every id occurs once.
        EXPECT_EQ (std::set<std::string_view> (ids.begin(), ids.end()).size(), ids.size()) << preset.name;

        // Operator settings by operator number, then everything else, master last.
        int lastOperator = 0;
        // Turns true at the first id that is not an operator setting and stays true, so an
        // operator id after that point fails.
        bool pastOperators = false;
        // Starts at 1 because the first id was already checked to be "algorithm", which would
        // otherwise count as a setting after the operators.
        for (size_t k = 1; k < ids.size(); ++k)
        {
            const auto id = ids[k];
            // Matches ids such as "op1_level": "op", one character, then an underscore. The length
            // test comes first so that id[3] is in range.
            const bool isOperator = id.size() > 3 && id.substr (0, 2) == "op" && id[3] == '_';
            if (isOperator)
            {
                const int number = id[2] - '0';
                EXPECT_FALSE (pastOperators) << preset.name << ": " << id << " after other settings";
                // Equal numbers are allowed, as one operator has several settings. op1, op1, op2
                // passes and op2, op1 fails; the order within one operator is not checked.
                EXPECT_GE (number, lastOperator) << preset.name << ": " << id;
                lastOperator = number;
            }
            else
                pastOperators = true;
            if (id == "master")
            {
                // The last position is ids.size() - 1, so with 25 ids master has to be at k = 24.
                EXPECT_EQ (k, ids.size() - 1) << preset.name << ": master not last";
            }
        }
    }
}

TEST (FactoryBank, everyValueNamesAParameterAndLiesOnItsGrid)
{
    // Built once for the whole test, since each call constructs a processor.
    const auto grids = parameterGrids();
    for (int i = 0; i < numFactoryPresets; ++i)
    {
        const auto& preset = factoryPresets[(size_t) i];
        for (auto* pair = preset.begin; pair != preset.end; ++pair)
        {
            const auto grid = grids.find (pair->parameterId);
            // Fatal, because the iterator is dereferenced below. It also applies to the
            // exceptions, whose id must still name a parameter.
            ASSERT_NE (grid, grids.end()) << preset.name << ": " << pair->parameterId;
            // The grid check is skipped only for this id, this value and these three presets
            // together. The same value in any other preset is still tested.
            const bool knownException = std::string_view (pair->parameterId) == "lfo_wave" && pair->value == 2.0f
                                        && (i == 99 || i == 122 || i == 124);
            if (! knownException)
            {
                EXPECT_TRUE (grid->second.holds (pair->value)) << preset.name << ": " << pair->parameterId << " "
                                                               << pair->value;
            }
        }
    }
}

TEST (FactoryBank, keepsItsRulesForSpecialParameters)
{
    // Pairs a parameter with the complete list of presets that may mention it; an empty list means
    // that none may.
    struct Rule
    {
        std::string_view id;
        std::vector<int> presetsNamingIt;
    };
    const std::vector<Rule> rules {
        { "op4_wave", {} },
        { "op4_fine", {} },
        { "rev_damp", {} },
        { "bend_range", {} },
        { "master", { 0, 64, 71, 127 } },
    };
    for (const auto& rule : rules)
        EXPECT_EQ (indicesNaming (rule.id), rule.presetsNamingIt) << rule.id;

    // The same four indices as in the master rule above, so each preset that names master sets it
    // to 0.85.
    EXPECT_EQ (indicesSetting ("master", 0.85f), (std::vector<int> { 0, 64, 71, 127 }));
    EXPECT_EQ (indicesSetting ("lfo_wave", 2.0f), (std::vector<int> { 99, 122, 124 }));
    // Three presets use value 2 and one uses value 1, which accounts for all four that name
    // lfo_wave. A preset with another value would raise the last count.
    EXPECT_EQ (indicesSetting ("lfo_wave", 1.0f).size(), 1u);
    EXPECT_EQ (indicesNaming ("lfo_wave").size(), 4u);
}

TEST (FactoryBank, holdsTheEightGivenPresetsExactly)
{
    // One preset written out as text: "id value" items separated by semicolons, in the stored
    // order.
    struct Given
    {
        int index;
        std::string_view category;
        const char* pairs;
    };
    // One preset from each of the seven categories, plus index 99, which is also one of the three
    // grid exceptions.
    const std::vector<Given> given {
        { 0, "Bass", "algorithm 2; op1_coarse 0.5; op1_level 0.95; op1_attack 0.005; op1_decay 0.35; op1_sustain 0.9; op1_release 0.25; op2_level 0.45; op2_decay 0.3; op2_sustain 0.8; op2_release 0.25; op3_coarse 0.5; op3_level 0.75; op3_attack 0.005; op3_decay 0.35; op3_sustain 0.9; op3_release 0.25; op4_level 0.3; op4_decay 0.3; op4_sustain 0.8; filter_type 1; filter_cutoff 420; filter_reso 1.5; macro_body 0.85; master 0.85" },
        { 10, "Keys", "algorithm 1; op1_level 0.8; op1_attack 0.005; op1_decay 1.1; op1_sustain 0.45; op1_release 0.6; op2_level 0.85; op2_attack 0.005; op2_decay 0.25; op2_sustain 0.35; op2_release 0.6; op3_coarse 1.41; op3_level 0.5; op3_attack 0.005; op3_decay 0.35; op3_sustain 0.35; op3_release 0.6; op4_coarse 2; op4_level 0.3; op4_attack 0.005; op4_decay 0.3; op4_sustain 0.3; op4_release 0.6; cho_mix 0.35; cho_rate 0.7; rev_mix 0.25; macro_space 0.65" },
        { 20, "Pads", "algorithm 0; op1_level 0.8; op1_attack 0.9; op1_decay 0.5; op1_sustain 0.85; op1_release 1.8; op2_level 0.7; op2_fine 8; op2_attack 1; op2_decay 0.5; op2_sustain 0.85; op2_release 1.8; op3_level 0.7; op3_fine -8; op3_attack 1.1; op3_decay 0.5; op3_sustain 0.85; op3_release 1.8; op4_coarse 2.76; op4_level 0.4; op4_attack 0.9; op4_decay 0.5; op4_sustain 0.8; op4_release 1.8; filter_type 1; filter_cutoff 2200; cho_mix 0.5; rev_mix 0.5; macro_movement 0.65; macro_space 0.7" },
        { 30, "Leads", "algorithm 0; op1_wave 3; op1_level 0.9; op1_attack 0.01; op1_decay 0.2; op1_sustain 0.85; op1_release 0.35; op2_wave 3; op2_level 0.8; op2_fine 8; op2_attack 0.01; op2_decay 0.2; op2_sustain 0.85; op2_release 0.35; op3_wave 3; op3_level 0.7; op3_fine -8; op3_attack 0.01; op3_decay 0.2; op3_sustain 0.85; op3_release 0.35; op4_level 0.4; op4_attack 0.01; op4_decay 0.2; op4_sustain 0.85; op4_release 0.35; filter_type 1; filter_cutoff 3200; filter_reso 2.5; dly_mix 0.3; rev_mix 0.25; macro_brightness 0.7" },
        { 40, "Plucks", "algorithm 1; op1_level 0.9; op1_attack 0.002; op1_decay 0.3; op1_sustain 0; op1_release 0.12; op2_coarse 2.76; op2_level 0.85; op2_attack 0.002; op2_decay 0.15; op2_sustain 0; op2_release 0.12; op3_level 0.5; op3_attack 0.002; op3_decay 0.22; op3_sustain 0; op3_release 0.12; op4_level 0.4; op4_attack 0.002; op4_decay 0.18; op4_sustain 0; op4_release 0.12; filter_type 1; filter_cutoff 3200; dly_mix 0.25; macro_brightness 0.65" },
        { 48, "Bells", "algorithm 1; op1_level 0.85; op1_attack 0.002; op1_decay 1.2; op1_sustain 0; op1_release 1.8; op2_coarse 3.5; op2_level 0.85; op2_attack 0.002; op2_decay 0.8; op2_sustain 0; op2_release 1.8; op3_level 0.5; op3_attack 0.002; op3_decay 1; op3_sustain 0; op3_release 1.8; op4_coarse 7.2; op4_level 0.35; op4_attack 0.002; op4_decay 0.5; op4_sustain 0; op4_release 1.8; rev_mix 0.4" },
        { 56, "FX", "algorithm 1; op1_level 0.8; op1_attack 0.6; op1_decay 1; op1_sustain 0.6; op1_release 1.8; op2_level 0.85; op2_attack 0.6; op2_decay 1; op2_sustain 0.6; op2_release 1.8; op3_coarse 2.76; op3_level 0.55; op3_attack 0.6; op3_decay 1; op3_sustain 0.6; op3_release 1.8; op4_level 0.4; op4_attack 0.6; op4_decay 1; op4_sustain 0.6; op4_release 1.8; pitch_depth 12; pitch_attack 0.3; pitch_decay 1; pitch_sustain 0; pitch_release 0.5; rev_mix 0.7; rev_size 0.9; dly_mix 0.5; dly_time 500; dly_fdbk 0.5; macro_space 0.9" },
        { 99, "Leads", "algorithm 0; op1_wave 2; op1_level 0.85; op1_attack 0.003; op1_decay 0.12; op1_sustain 0.8; op1_release 0.12; op2_wave 2; op2_coarse 2; op2_level 0.5; op2_attack 0.003; op2_decay 0.12; op2_sustain 0.8; op2_release 0.12; op3_wave 2; op3_coarse 3; op3_level 0.32; op3_attack 0.003; op3_decay 0.12; op3_sustain 0.8; op3_release 0.12; op4_level 0.25; op4_attack 0.003; op4_decay 0.12; op4_sustain 0.8; op4_release 0.12; lfo_wave 2; lfo_rate 7; lfo_pitch 0.5; filter_type 2; filter_cutoff 600; dly_mix 0.3; dly_time 240; macro_movement 0.65" },
    };

    for (const auto& expected : given)
    {
        const auto& preset = factoryPresets[(size_t) expected.index];
        EXPECT_EQ (std::string_view (preset.category), expected.category) << preset.name;

        juce::StringArray items;
        items.addTokens (expected.pairs, ";", {});
        // Fatal on a different count, so that preset.begin[k] stays inside this preset's range.
        ASSERT_EQ (preset.end - preset.begin, items.size()) << preset.name;
        for (int k = 0; k < items.size(); ++k)
        {
            // Every item after the first starts with the space that follows the semicolon.
            // Untrimmed, the text up to the first space would be empty. " op1_coarse 0.5" becomes
            // id "op1_coarse" and value 0.5.
            const auto item = items[k].trim();
            const auto& pair = preset.begin[k];
            EXPECT_EQ (juce::String (pair.parameterId), item.upToFirstOccurrenceOf (" ", false, false))
                << preset.name << " pair " << k;
            // Compared exactly: the text has to parse to the very float that the bank holds.
            EXPECT_EQ (pair.value, item.fromFirstOccurrenceOf (" ", false, false).getFloatValue())
                << preset.name << " pair " << k;
        }
    }
}
