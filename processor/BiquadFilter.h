#pragma once

// Placeholder until the global filter lands.
struct BiquadFilter
{
};
