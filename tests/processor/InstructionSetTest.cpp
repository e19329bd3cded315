/*
 * Pins down how the instruction set is chosen: the lower of what the processor supports and what
 * is requested, or the supported set when nothing is requested. Names must match exactly.
 */
#include <gtest/gtest.h>

#include "processor/InstructionSet.h"

#include <optional>

namespace
{
using enum InstructionSet;

struct ChoiceCase
{
    InstructionSet supported;
    std::optional<InstructionSet> requested;
    InstructionSet chosen;
};
}

TEST (InstructionSetChoice, aRequestCanNarrowTheSetButNeverWidenIt)
{
    // With avx2 supported, a request for sse41 gives sse41, while one for avx512 stays at avx2.
    const ChoiceCase cases[] {
        { avx2, std::nullopt, avx2 },  { avx2, sse2, sse2 },     { avx2, sse41, sse41 },
        { avx2, avx2, avx2 },          { avx2, avx512, avx2 },   { sse2, avx512, sse2 },
        { avx512, sse41, sse41 },      { avx512, std::nullopt, avx512 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (chooseInstructionSet (c.supported, c.requested), c.chosen)
            << "supported " << instructionSetName (c.supported) << ", requested "
            << (c.requested ? instructionSetName (*c.requested) : "nothing");
}

TEST (InstructionSetChoice, readsExactlyTheFourNames)
{
    for (const auto set : everyInstructionSet)
        EXPECT_EQ (parseInstructionSet (instructionSetName (set)), set);
    EXPECT_EQ (parseInstructionSet ("sse4.1"), sse41);
    // A wrong case, a suffix or a trailing space gives no set, not the nearest one.
    for (const char* other : { "", "sse4", "AVX2", "avx512f", "avx2 ", "neon" })
        EXPECT_EQ (parseInstructionSet (other), std::nullopt) << other;
}

TEST (InstructionSetChoice, theChosenSetIsOneThisProcessorRuns)
{
    // Relies on the enumerators ascending from narrow to wide.
    EXPECT_LE (chosenInstructionSet(), supportedInstructionSet());
}
