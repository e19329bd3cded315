#include "processor/FmSynthAudioProcessor.h"

#include "editor/FmSynthAudioProcessorEditor.h"
#include "processor/AllNotesSound.h"
#include "processor/FmVoice.h"
#include "processor/ParameterLayout.h"

namespace
{
// JUCE 7's parameter tree starts each raw value from the default after a trip
// through the normalised range and its step grid ("filter_reso" would read 0.71
// instead of 0.707, "op1_attack" 0.0100000007), and has already written that
// value into the parameter's node of the state. The value given at
// construction must hold exactly until the parameter is first set, so put it
// back in both places: a saved state holds what the instance plays.
void holdConstructionDefaults (juce::AudioProcessorValueTreeState& tree)
{
    static const juce::Identifier idProperty ("id"), valueProperty ("value");

    for (const auto& fresh : makeParameterList())
        if (auto* asFloat = dynamic_cast<juce::AudioParameterFloat*> (fresh.get()))
        {
            const auto& id = asFloat->getParameterID();
            tree.getRawParameterValue (id)->store (asFloat->get());
            tree.state.getChildWithProperty (idProperty, id).setProperty (valueProperty, asFloat->get(), nullptr);
        }
}
} // namespace

FmSynthAudioProcessor::FmSynthAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, juce::Identifier ("FmSynth"), createParameterLayout())
{
    holdConstructionDefaults (parameters);

    synth.clearVoices();
    for (int i = 0; i < numVoices; ++i)
        synth.addVoice (new FmVoice (parameters, &pitchBendValue, &modWheelValue));

    synth.clearSounds();
    juce::SynthesiserSound::Ptr sound (new AllNotesSound());
    synth.addSound (sound);
    sound = nullptr;

    scanUserPresets();
    loadFavorites();
}

FmSynthAudioProcessor::~FmSynthAudioProcessor() = default;

const juce::String FmSynthAudioProcessor::getName() const { return "Velorin Synth"; }

void FmSynthAudioProcessor::releaseResources() {}

double FmSynthAudioProcessor::getTailLengthSeconds() const { return 3.0; }
bool FmSynthAudioProcessor::acceptsMidi() const { return true; }
bool FmSynthAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* FmSynthAudioProcessor::createEditor()
{
    return new FmSynthAudioProcessorEditor (*this);
}

bool FmSynthAudioProcessor::hasEditor() const { return true; }

int FmSynthAudioProcessor::getNumPrograms() { return 1; }
int FmSynthAudioProcessor::getCurrentProgram() { return 0; }
void FmSynthAudioProcessor::setCurrentProgram (int) {}
const juce::String FmSynthAudioProcessor::getProgramName (int) { return "Default"; }
void FmSynthAudioProcessor::changeProgramName (int, const juce::String&) {}

// The framework's creation entry, called by both shells.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new FmSynthAudioProcessor();
}
