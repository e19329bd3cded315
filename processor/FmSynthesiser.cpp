#include "processor/FmSynthesiser.h"

#include "processor/FmVoice.h"

#include <algorithm>

FmSynthesiser::FmSynthesiser (int maxVoices)
{
    stealCandidates.reserve (static_cast<size_t> (juce::jmax (0, maxVoices)));
}

// The same rule as the framework's, step for step, so the voice taken is the
// same in every situation: oldest first, the lowest and highest held notes
// protected. The candidates are even sorted after every addition, as there,
// so that voices started at the same moment come out in the same order.
juce::SynthesiserVoice* FmSynthesiser::findVoiceToSteal (juce::SynthesiserSound* soundToPlay,
                                                         int midiChannel,
                                                         int midiNoteNumber) const
{
    if (static_cast<size_t> (voices.size()) > stealCandidates.capacity())
        return juce::Synthesiser::findVoiceToSteal (soundToPlay, midiChannel, midiNoteNumber);

    juce::SynthesiserVoice* low = nullptr; // lowest note not in release
    juce::SynthesiserVoice* top = nullptr; // highest note not in release
    const auto startedBefore = [] (const juce::SynthesiserVoice* a, const juce::SynthesiserVoice* b) {
        return a->wasStartedBefore (*b);
    };

    stealCandidates.clear(); // keeps the capacity
    for (auto* voice : voices)
    {
        if (! voice->canPlaySound (soundToPlay))
            continue;

        stealCandidates.push_back (voice);
        std::sort (stealCandidates.begin(), stealCandidates.end(), startedBefore);

        if (! voice->isPlayingButReleased())
        {
            const auto note = voice->getCurrentlyPlayingNote();
            if (low == nullptr || note < low->getCurrentlyPlayingNote())
                low = voice;
            if (top == nullptr || note > top->getCurrentlyPlayingNote())
                top = voice;
        }
    }

    // With one held note, that note is the one protected.
    if (top == low)
        top = nullptr;

    const auto firstWhere = [this] (auto&& accepts) -> juce::SynthesiserVoice* {
        const auto found = std::find_if (stealCandidates.begin(), stealCandidates.end(), accepts);
        return found != stealCandidates.end() ? *found : nullptr;
    };
    const auto unprotected = [low, top] (const juce::SynthesiserVoice* v) { return v != low && v != top; };

    if (auto* samePitch = firstWhere ([midiNoteNumber] (auto* v) { return v->getCurrentlyPlayingNote() == midiNoteNumber; }))
        return samePitch;
    if (auto* released = firstWhere ([&] (auto* v) { return unprotected (v) && v->isPlayingButReleased(); }))
        return released;
    if (auto* noFinger = firstWhere ([&] (auto* v) { return unprotected (v) && ! v->isKeyDown(); }))
        return noFinger;
    if (auto* oldest = firstWhere (unprotected))
        return oldest;

    return top != nullptr ? top : low;
}

// A block longer than a voice's chunk goes to the voices a chunk at a time,
// so that every chunk's envelopes step together; a voice splits a block into
// the same chunks itself, so the sound is the same. With one voice playing or
// none there is nothing to step together, and each voice takes the block.
void FmSynthesiser::renderVoices (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples)
{
    const auto playing = std::count_if (voices.begin(), voices.end(),
                                        [] (const auto* voice) { return voice->getCurrentlyPlayingNote() >= 0; });
    if (playing < 2)
    {
        for (auto* voice : voices)
            voice->renderNextBlock (outputAudio, startSample, numSamples);
        return;
    }

    for (int done = 0; done < numSamples;)
    {
        const int length = std::min (VoiceEngine::chunkLength, numSamples - done);
        renderChunk (outputAudio, startSample + done, length);
        done += length;
    }
}

// The envelopes of as many voices as the lanes hold step ahead; a voice left
// over steps its own.
void FmSynthesiser::renderChunk (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples)
{
    constexpr int maxVoices = envelopelanes::maxLanes / VoiceEngine::numEnvelopes;
    struct Begun
    {
        FmVoice* voice;
        int firstLane;
        int lanes;
    };
    auto& lanes = *jointLanes;
    std::array<Begun, maxVoices> begun;
    size_t numBegun = 0;
    int numLanes = 0;
    for (auto* voice : voices)
    {
        if (numBegun == begun.size() || voice->getCurrentlyPlayingNote() < 0)
            continue;
        auto* fmVoice = dynamic_cast<FmVoice*> (voice);
        if (fmVoice == nullptr)
            continue;
        const int count = fmVoice->beginBlock (numSamples, lanes.data() + numLanes);
        if (count < 0)
            continue;
        begun[numBegun++] = { fmVoice, numLanes, count };
        numLanes += count;
    }

    if (numLanes > 0)
        envelopelanes::step (lanes.data(), numLanes, numSamples);
    for (size_t i = 0; i < numBegun; ++i)
        begun[i].voice->envelopesStepped (lanes.data() + begun[i].firstLane, begun[i].lanes);

    for (auto* voice : voices)
        voice->renderNextBlock (outputAudio, startSample, numSamples);
}
