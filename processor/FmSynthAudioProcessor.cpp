#include "processor/FmSynthAudioProcessor.h"

#include "processor/AllNotesSound.h"
#include "processor/FmVoice.h"

namespace
{
constexpr int numVoices = 16;
}

FmSynthAudioProcessor::FmSynthAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, juce::Identifier ("FmSynth"), createParameterLayout())
{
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
    return new juce::GenericAudioProcessorEditor (*this);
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
