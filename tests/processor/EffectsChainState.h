/*
 * Compares two effects chains field by field and names the first mismatch, so a failing test says
 * where the states parted. The same overloads decide what equal means for each type, the two
 * helpers walk a reverb stage or a delay line, and firstDifference strings them together in the
 * order chorus, delay, reverb. silentSamples, which tests read to see whether the idle path was
 * reached, takes no part in the comparison.
 */
#pragma once

#include "processor/EffectsChain.h"

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

// Bit-exact comparison of everything an EffectsChain carries from sample to
// sample; returns the name of the first field that differs, or an empty text.
namespace effects_state
{
// Comparing bits is stricter than == in one way and looser in another: 0.0f and -0.0f differ,
// while two NaNs with the same bits are equal.
inline bool same (float a, float b) { return std::bit_cast<std::uint32_t> (a) == std::bit_cast<std::uint32_t> (b); }
inline bool same (double a, double b) { return std::bit_cast<std::uint64_t> (a) == std::bit_cast<std::uint64_t> (b); }
inline bool same (int a, int b) { return a == b; }

inline bool same (const std::vector<float>& a, const std::vector<float>& b)
{
    // The sizes must match first, because the loop indexes both vectors by the length of a.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (! same (a[i], b[i]))
            return false;
    return true;
}

// Serves combs and allpasses alike, since both have a buffer, lengths, a delay and an index. The
// buffer comes first, so stages of different length are reported as ".buffer".
template <typename Stage>
std::string firstStageDifference (const Stage& a, const Stage& b, const std::string& name)
{
    if (! same (a.buffer, b.buffer)) return name + ".buffer";
    if (! same (a.bufferLength, b.bufferLength)) return name + ".bufferLength";
    if (! same (a.baseLength, b.baseLength)) return name + ".baseLength";
    if (! same (a.sampleRateScale, b.sampleRateScale)) return name + ".sampleRateScale";
    if (! same (a.delay, b.delay)) return name + ".delay";
    if (! same (a.index, b.index)) return name + ".index";
    // Only combs have a store, so its presence selects the comb fields at compile time. The branch
    // not taken is discarded for that Stage, which is why an allpass compiles without feedback or
    // damping. This works only inside a template.
    if constexpr (requires { a.store; })
    {
        if (! same (a.feedback, b.feedback)) return name + ".feedback";
        if (! same (a.damping, b.damping)) return name + ".damping";
        if (! same (a.store, b.store)) return name + ".store";
    }
    else if (! same (a.gain, b.gain))
        return name + ".gain";
    return {};
}

inline std::string firstLineDifference (const DelayLine& a, const DelayLine& b, const std::string& name)
{
    // Rate and length come before the samples, so lines prepared differently are reported by that
    // cause and not by their contents.
    if (! same (a.sampleRate, b.sampleRate)) return name + ".sampleRate";
    if (! same (a.bufferLength, b.bufferLength)) return name + ".bufferLength";
    if (! same (a.writeIndex, b.writeIndex)) return name + ".writeIndex";
    if (! same (a.left, b.left)) return name + ".left";
    if (! same (a.right, b.right)) return name + ".right";
    return {};
}

inline std::string firstDifference (const EffectsChain& a, const EffectsChain& b)
{
    if (auto d = firstLineDifference (a.chorusLine, b.chorusLine, "chorusLine"); ! d.empty()) return d;
    if (! same (a.chorusPhase, b.chorusPhase)) return "chorusPhase";
    if (! same (a.chorusRate, b.chorusRate)) return "chorusRate";
    if (! same (a.chorusRateTarget, b.chorusRateTarget)) return "chorusRateTarget";
    if (! same (a.chorusDepth, b.chorusDepth)) return "chorusDepth";
    if (! same (a.chorusDepthTarget, b.chorusDepthTarget)) return "chorusDepthTarget";
    if (! same (a.chorusMix, b.chorusMix)) return "chorusMix";
    if (! same (a.chorusMixTarget, b.chorusMixTarget)) return "chorusMixTarget";
    if (auto d = firstLineDifference (a.delayLine, b.delayLine, "delayLine"); ! d.empty()) return d;
    if (! same (a.delayTime, b.delayTime)) return "delayTime";
    if (! same (a.delayTimeTarget, b.delayTimeTarget)) return "delayTimeTarget";
    if (! same (a.delayFeedback, b.delayFeedback)) return "delayFeedback";
    if (! same (a.delayFeedbackTarget, b.delayFeedbackTarget)) return "delayFeedbackTarget";
    if (! same (a.delayMix, b.delayMix)) return "delayMix";
    if (! same (a.delayMixTarget, b.delayMixTarget)) return "delayMixTarget";
    if (! same (a.reverb.sampleRate, b.reverb.sampleRate)) return "reverb.sampleRate";
    if (! same (a.reverb.mix, b.reverb.mix)) return "reverb.mix";
    if (! same (a.reverb.mixTarget, b.reverb.mixTarget)) return "reverb.mixTarget";
    if (! same (a.reverb.size, b.reverb.size)) return "reverb.size";
    if (! same (a.reverb.damping, b.reverb.damping)) return "reverb.damping";
    // The counts of 2 channels, 4 combs and 2 allpasses are written out here; a stage added to the
    // reverb would go uncompared until they are raised. A result reads like
    // "reverb.channels[1].combs[3].store".
    for (size_t c = 0; c < 2; ++c)
    {
        const auto prefix = "reverb.channels[" + std::to_string (c) + "]";
        for (size_t i = 0; i < 4; ++i)
            if (auto d = firstStageDifference (a.reverb.channels[c].combs[i], b.reverb.channels[c].combs[i],
                                               prefix + ".combs[" + std::to_string (i) + "]");
                ! d.empty())
                return d;
        for (size_t i = 0; i < 2; ++i)
            if (auto d = firstStageDifference (a.reverb.channels[c].allpasses[i], b.reverb.channels[c].allpasses[i],
                                               prefix + ".allpasses[" + std::to_string (i) + "]");
                ! d.empty())
                return d;
    }
    return {};
}
}
