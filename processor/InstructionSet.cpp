/*
 * Finds the widest vector instruction set that the machine can run and settles which one to use.
 * detect questions the processor and then the operating system, supportedInstructionSet keeps the
 * answer, and chosenInstructionSet lowers it if the environment names a narrower set. Both the
 * name lookup and the comparison of sets rely on the enum running from narrowest to widest.
 */
#include "processor/InstructionSet.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
 #define VELORIN_X86 1
 #if defined(_MSC_VER) && ! defined(__clang__)
  #include <immintrin.h>
  #include <intrin.h>
 #else
  #include <cpuid.h>
 #endif
#endif

namespace
{
// Indexed by the enum's value, so the order must follow InstructionSet: avx2 is 2 and finds
// "avx2".
constexpr std::array<std::string_view, 4> names { "sse2", "sse4.1", "avx2", "avx512" };

#if defined(VELORIN_X86)
struct CpuidResult
{
    std::uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};

// Subleaf 0 is passed each time because leaf 7 reads it from ecx.
CpuidResult cpuid (std::uint32_t leaf)
{
    CpuidResult r;
 #if defined(_MSC_VER) && ! defined(__clang__)
    int regs[4] {};
    __cpuidex (regs, static_cast<int> (leaf), 0);
    r = { static_cast<std::uint32_t> (regs[0]), static_cast<std::uint32_t> (regs[1]),
          static_cast<std::uint32_t> (regs[2]), static_cast<std::uint32_t> (regs[3]) };
 #else
    __cpuid_count (leaf, 0, r.eax, r.ebx, r.ecx, r.edx);
 #endif
    return r;
}

// Which registers' state the operating system saves across a task switch.
std::uint64_t enabledRegisterState()
{
 #if defined(_MSC_VER) && ! defined(__clang__)
    return _xgetbv (0);
 #else
    // XGETBV raises an invalid-opcode fault unless the system has enabled XSAVE, so detect tests
    // osSavesState before calling this.
    std::uint32_t low = 0, high = 0;
    __asm__ ("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (static_cast<std::uint64_t> (high) << 32) | low;
 #endif
}

constexpr bool has (std::uint32_t reg, int bit) { return ((reg >> bit) & 1u) != 0; }

InstructionSet detect()
{
    constexpr std::uint64_t xmmAndYmmState = 0x6;  // SSE and AVX state
    constexpr std::uint64_t zmmState = 0xe0;       // opmask, upper ZMM0-15, ZMM16-31

    const std::uint32_t highestLeaf = cpuid (0).eax;
    const auto features = cpuid (1);
    if (! has (features.edx, 26)) // SSE2: always there in 64-bit mode
        return InstructionSet::sse2;
    const bool sse41 = has (features.ecx, 19);
    const bool osSavesState = has (features.ecx, 27);
    const bool avx = has (features.ecx, 28);
    if (! sse41)
        return InstructionSet::sse2;
    // Leaf 7 is asked for only if it exists, since a processor may answer a leaf beyond its
    // highest with another leaf's data.
    if (! avx || ! osSavesState || highestLeaf < 7)
        return InstructionSet::sse41;

    const std::uint64_t state = enabledRegisterState();
    const auto extended = cpuid (7);
    // Every bit of the mask must be set: a state of 0x3 has SSE but not AVX, gives 0x2 against
    // 0x6, and stays at sse41 whatever the processor offers.
    if ((state & xmmAndYmmState) != xmmAndYmmState || ! has (extended.ebx, 5))
        return InstructionSet::sse41;
    if ((state & zmmState) != zmmState || ! has (extended.ebx, 16))
        return InstructionSet::avx2;
    return InstructionSet::avx512;
}
#else
InstructionSet detect() { return InstructionSet::sse2; }
#endif
}

std::string_view instructionSetName (InstructionSet set)
{
    return names[static_cast<size_t> (set)];
}

std::optional<InstructionSet> parseInstructionSet (std::string_view name)
{
    for (const auto set : everyInstructionSet)
        if (name == instructionSetName (set))
            return set;
    return std::nullopt;
}

InstructionSet supportedInstructionSet()
{
    static const InstructionSet supported = detect();
    return supported;
}

InstructionSet chooseInstructionSet (InstructionSet supported, std::optional<InstructionSet> requested)
{
    // A request can only narrow: avx512 asked of an avx2 machine gives avx2, sse2 gives sse2, and
    // no request gives avx2.
    return requested && *requested < supported ? *requested : supported;
}

InstructionSet chosenInstructionSet()
{
    static const InstructionSet chosen = []
    {
        const char* const requested = std::getenv ("VELORIN_ISA");
        if (requested == nullptr || *requested == '\0')
            return supportedInstructionSet();
        const auto parsed = parseInstructionSet (requested);
        if (! parsed)
            std::fprintf (stderr, "Velorin Synth: VELORIN_ISA=%s is none of sse2, sse4.1, avx2, avx512; it is ignored\n",
                          requested);
        // An unknown name leaves parsed empty, which selects the supported set just as an unset
        // variable does.
        return chooseInstructionSet (supportedInstructionSet(), parsed);
    }();
    return chosen;
}
