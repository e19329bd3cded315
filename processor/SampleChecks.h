#pragma once

#include <bit>
#include <cstdint>

// Exact tests for the bit pattern of a positive zero. The audio path skips
// work only where every product and sum would give a positive zero again, so
// negative zeros and NaNs must not pass as silence.
inline bool isPositiveZero (float value) noexcept
{
    return std::bit_cast<std::uint32_t> (value) == 0u;
}

inline bool isSameFloat (float a, float b) noexcept
{
    return std::bit_cast<std::uint32_t> (a) == std::bit_cast<std::uint32_t> (b);
}

inline bool allPositiveZero (const float* samples, int numSamples) noexcept
{
    std::uint32_t bits = 0;
    for (int i = 0; i < numSamples; ++i)
        bits |= std::bit_cast<std::uint32_t> (samples[i]);
    return bits == 0u;
}

inline bool containsNonFinite (const float* samples, int numSamples) noexcept
{
    constexpr std::uint32_t exponentBits = 0x7f800000u;
    bool found = false;
    for (int i = 0; i < numSamples; ++i)
        found |= (std::bit_cast<std::uint32_t> (samples[i]) & exponentBits) == exponentBits;
    return found;
}
