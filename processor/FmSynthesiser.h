#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "processor/EnvelopeLanes.h"

#include <array>
#include <memory>
#include <vector>

// The framework's synthesiser, except that choosing a voice to steal works in
// storage sized once, up front: the framework's own choice frees and regrows
// its list of candidates on every steal, on the audio thread. And the voices'
// envelopes step together: each envelope's level is a chain of dependent
// steps, which one voice's five envelopes alone keep waiting; the voices still
// render one after the other, and are added in the same order.
class FmSynthesiser : public juce::Synthesiser
{
public:
    // Room for this many voices; a synthesiser given more falls back to the
    // framework's choice, which allocates.
    explicit FmSynthesiser (int maxVoices);

protected:
    void renderVoices (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples) override;
    using juce::Synthesiser::renderVoices;

    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* soundToPlay,
                                              int midiChannel,
                                              int midiNoteNumber) const override;

private:
    void renderChunk (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples);

    // Only touched inside findVoiceToSteal, which the framework calls under the
    // synthesiser's lock.
    mutable std::vector<juce::SynthesiserVoice*> stealCandidates;

    // The lanes of the envelopes that step together, kept here rather than
    // set up afresh on every render.
    std::unique_ptr<std::array<envelopelanes::Lane, envelopelanes::maxLanes>> jointLanes
        = std::make_unique<std::array<envelopelanes::Lane, envelopelanes::maxLanes>>();
};
