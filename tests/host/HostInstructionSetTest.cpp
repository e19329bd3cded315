/*
 * Renders one sound with the instruction set the module picks here, renders it again in a child
 * process with VELORIN_ISA set to sse2, and requires the two to match bit for bit. The samples
 * come back through a temporary file, which is deleted before the comparison.
 */
#include <gtest/gtest.h>

#include "RichSound.h"
#include "support/Environment.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace
{
// The module reads VELORIN_ISA once, when it loads, so the baseline's render
// comes from a second run of this program with the variable set.
std::vector<float> renderInChildProcess (const char* instructionSet, const juce::File& file)
{
    environment::set ("VELORIN_ISA", instructionSet);
    juce::ChildProcess child;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const bool started = child.start (juce::StringArray { self, "--render-rich-sound", file.getFullPathName() });
    // The child has its own copy of the environment by now, so the reset can't reach it, and it
    // comes before the early return.
    environment::set ("VELORIN_ISA", {});
    if (! started)
        return {};
    // Reading until the output ends comes first, so a child with much to say can't block on a full
    // pipe.
    const auto output = child.readAllProcessOutput();
    if (child.getExitCode() != 0)
    {
        ADD_FAILURE() << "the child render failed: " << output;
        return {};
    }
    return readRichSound (file);
}
}

TEST (HostInstructionSets, theBaselineRendersTheSameBitsAsTheChosenSet)
{
    const auto chosen = renderRichSound();
    ASSERT_FALSE (chosen.empty()) << "the module did not load or lacks a parameter";
    float peak = 0.0f;
    for (const float x : chosen)
        peak = std::max (peak, std::abs (x));
    ASSERT_GT (peak, 0.05f) << "the sound is too quiet to prove anything";

    const auto file = juce::File::createTempFile ("velorin-sse2.raw");
    const auto baseline = renderInChildProcess ("sse2", file);
    file.deleteFile();
    ASSERT_EQ (baseline.size(), chosen.size());
    // Comparing bits tells 0.0 from -0.0, which == would not. Channels alternate, so i = 5 is
    // sample 2, right.
    for (size_t i = 0; i < chosen.size(); ++i)
        if (std::bit_cast<std::uint32_t> (chosen[i]) != std::bit_cast<std::uint32_t> (baseline[i]))
            FAIL() << "sample " << i / 2 << (i % 2 == 0 ? " left" : " right") << ": " << chosen[i]
                   << " here, " << baseline[i] << " on the baseline";
}
