#pragma once

#include <optional>
#include <string_view>

// The x86-64 vector instruction sets the engine's loops are compiled for,
// from the baseline every x86-64 processor has to the widest. Elsewhere only
// the baseline's portable loops exist.
enum class InstructionSet : int
{
    sse2,
    sse41,
    avx2,
    avx512
};

inline constexpr InstructionSet everyInstructionSet[] { InstructionSet::sse2, InstructionSet::sse41,
                                                        InstructionSet::avx2, InstructionSet::avx512 };

// The name VELORIN_ISA takes for a set: "sse2", "sse4.1", "avx2", "avx512".
std::string_view instructionSetName (InstructionSet);
std::optional<InstructionSet> parseInstructionSet (std::string_view name);

// The widest set that both this processor and its operating system support
// (CPUID, and XGETBV for the wider registers' state).
InstructionSet supportedInstructionSet();

// The set a request selects: the supported one, or the requested one if that
// is narrower.
InstructionSet chooseInstructionSet (InstructionSet supported, std::optional<InstructionSet> requested);

// The set the engine runs, chosen once: the widest supported, unless the
// VELORIN_ISA environment variable asks for a narrower one.
InstructionSet chosenInstructionSet();

// One of four tables of loops, each compiled for its own set.
template <typename Table>
const Table& tableFor (InstructionSet set, const Table& sse2, const Table& sse41, const Table& avx2, const Table& avx512)
{
    switch (set)
    {
        case InstructionSet::sse41: return sse41;
        case InstructionSet::avx2: return avx2;
        case InstructionSet::avx512: return avx512;
        case InstructionSet::sse2: break;
    }
    return sse2;
}
