#pragma once

#include <algorithm>
#include <cmath>

// Every choice parameter starts at its first entry.
inline constexpr int defaultChoiceIndex = 0;

// The choice index a choice parameter's raw value stands for. The framework
// keeps raw values in range, but a raw value is a plain float that anything
// holding its address may store, and casting a float that is not finite, or
// beyond the range of int, is undefined. This conversion is total: a value
// that is not finite reads as the default, and a finite one is truncated
// as before, first held within a range far past any list's end.
inline int toChoiceIndex (float raw, int defaultIndex = defaultChoiceIndex) noexcept
{
    if (! std::isfinite (raw))
        return defaultIndex;

    constexpr float farPastAnyList = 1.0e6f;
    return static_cast<int> (std::clamp (raw, -farPastAnyList, farPastAnyList));
}
