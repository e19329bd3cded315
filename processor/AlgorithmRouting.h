#pragma once

#include <array>

// Row a is the wiring of algorithm choice a. Entry i is the 0-based index of the
// operator that operator i + 1 modulates, or -1 when operator i + 1 feeds the
// output. Every entry is -1 or below its own index, so computing operators 4 down
// to 1 always has a modulator's output ready before its target needs it.
using AlgorithmRow = std::array<int, 4>;

inline constexpr int numAlgorithms = 10;

inline constexpr std::array<AlgorithmRow, numAlgorithms> algorithmRouting { {
    { -1, -1, -1, -1 },
    { -1, 0, 1, 2 },
    { -1, 0, -1, 2 },
    { -1, -1, 0, 2 },
    { -1, 0, -1, 1 },
    { -1, 0, 0, 2 },
    { -1, 0, 0, 0 },
    { -1, -1, 1, 2 },
    { -1, 0, 1, 1 },
    { -1, -1, 0, 1 },
} };
