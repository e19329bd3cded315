#pragma once

#include <array>

// One (parameter id, plain value) pair of a factory preset; a choice parameter
// carries its 0-based choice index as a float.
struct FactoryPresetValue
{
    const char* parameterId;
    float value;
};

// A factory preset: its pairs are the half-open range [begin, end) of the
// bank's one pair array, in the order they were authored.
struct FactoryPreset
{
    const char* name;
    const char* category;
    const FactoryPresetValue* begin;
    const FactoryPresetValue* end;
};

// Also the first user preset index: saved states, favorites and user preset
// numbering all depend on it, so it never changes.
inline constexpr int numFactoryPresets = 128;

// The factory bank, indexed by preset index 0 to 127.
extern const std::array<FactoryPreset, numFactoryPresets> factoryPresets;
