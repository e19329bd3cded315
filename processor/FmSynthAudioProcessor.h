#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "processor/BiquadFilter.h"
#include "processor/BlockParameters.h"
#include "processor/EffectsChain.h"
#include "processor/FmSynthesiser.h"
#include "presets/UserPreset.h"

// The one object both shells host: parameters, voices, filter, effects,
// presets and the values the editor shares with the audio thread.
class FmSynthAudioProcessor : public juce::AudioProcessor
{
public:
    FmSynthAudioProcessor();
    ~FmSynthAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    // Only single precision is rendered; the framework's double-precision entry stays as it is.
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Static because the constructor calls it while initialising parameters, before the object is
    // complete.
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Preset loading and the "modified" state.
    void loadPreset (int index);
    void captureSnapshot();
    bool isPresetModified() const;

    // User preset files and the data folder.
    void scanUserPresets();
    static bool parseUserPresetFile (const juce::File& file, UserPreset& preset);
    bool saveUserPreset (const juce::String& name);
    bool deleteUserPreset (int index);
    static juce::File getUserPresetFile (const juce::String& name);
    static juce::String sanitisePresetName (const juce::String& name);
    static juce::File getDataDirectory();

    // Preset keys and favorites.
    juce::String getPresetKey (int index) const;
    std::vector<int> getFavoriteIndices() const;
    bool isFavorite (int index) const;
    void toggleFavorite (int index);
    void loadFavorites();
    void saveFavorites();

    // A host may restore state on any thread while the editor's timer reads
    // the preset state on the message thread: the index is atomic, and the
    // snapshot, and the user preset list while it is replaced, are guarded by
    // presetLock. The list is only replaced on the message thread, which may
    // therefore read it without the lock. The audio thread takes no part.
    std::atomic<int> presetIndex { -1 };
    juce::AudioProcessorValueTreeState parameters;
    juce::MidiKeyboardState keyboardState;
    std::atomic<float> editorScale { 1.0f };
    std::atomic<float> pitchBendValue { 0.0f };
    std::atomic<float> modWheelValue { 0.0f };
    float modWheelSmoothed = 0.0f;
    static constexpr int numVoices = 16;
    FmSynthesiser synth { numVoices };
    BiquadFilter filterLeft;
    BiquadFilter filterRight;
    EffectsChain effects;
    double currentSampleRate = 44100.0;
    std::vector<UserPreset> userPresets;
    std::vector<float> presetSnapshot;
    std::vector<juce::String> favorites;

private:
    int numUserPresets() const;

    mutable std::mutex presetLock;
    // Initialised from parameters, which works because members are constructed in the order they
    // are declared.
    const BlockParameters blockParameters { parameters };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FmSynthAudioProcessor)
};
