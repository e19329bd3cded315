#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// The framework's synthesiser, except that choosing a voice to steal works in
// storage sized once, up front: the framework's own choice frees and regrows
// its list of candidates on every steal, on the audio thread.
class FmSynthesiser : public juce::Synthesiser
{
public:
    // Room for this many voices; a synthesiser given more falls back to the
    // framework's choice, which allocates.
    explicit FmSynthesiser (int maxVoices);

protected:
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* soundToPlay,
                                              int midiChannel,
                                              int midiNoteNumber) const override;

private:
    // Only touched inside findVoiceToSteal, which the framework calls under the
    // synthesiser's lock.
    mutable std::vector<juce::SynthesiserVoice*> stealCandidates;
};
