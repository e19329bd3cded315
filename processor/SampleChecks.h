#pragma once

#include <algorithm>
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

// True when a sample is NaN, infinite or larger in magnitude than the limit.
// With the sign cleared, the bits of every float order alike as signed
// integers, the infinities and NaNs above every finite value, and the x86-64
// baseline finds the largest of those four at a time.
inline bool containsNonFiniteOrBeyond (const float* samples, int numSamples, float limit) noexcept
{
    constexpr std::int32_t magnitudeBits = 0x7fffffff;
    std::int32_t largest = 0;
    for (int i = 0; i < numSamples; ++i)
        largest = std::max (largest, std::bit_cast<std::int32_t> (samples[i]) & magnitudeBits);
    return largest > (std::bit_cast<std::int32_t> (limit) & magnitudeBits);
}
