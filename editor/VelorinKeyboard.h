#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include "editor/KeyboardPicture.h"
#include "editor/KeyLayers.h"

#include <array>
#include <atomic>

class FmSynthAudioProcessor;

// Five octaves (notes 36 to 96) that play one note at a time on channel 1
// through the processor's keyboard state and light up for notes from any
// source. The listener may run on the audio thread, so it only stores two
// atomics per note; the 60 Hz timer turns them into the glow.
class VelorinKeyboard : public juce::Component,
                        public juce::MidiKeyboardState::Listener,
                        public juce::Timer
{
public:
    explicit VelorinKeyboard (FmSynthAudioProcessor& processorToUse);
    ~VelorinKeyboard() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    void handleNoteOn (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;

    void timerCallback() override;

    // The note under a point in the keyboard's own coordinates, or -1 outside it.
    int noteAtPosition (juce::Point<float> position) const;
    // Makes the mouse hold `note` (-1 for none), releasing the previous one.
    void playNote (int note, float velocity);

    static constexpr int numNotes = 128;

    FmSynthAudioProcessor& processor;
    std::array<std::atomic<bool>, numNotes> lit {};
    std::array<std::atomic<float>, numNotes> displayVelocity {};
    std::array<float, numNotes> glow {};
    float phase = 0.0f;
    int mouseNote = -1;
    bool mouseIsDown = false;

private:
    KeyLook lookOf (int note) const;
    void showLook (int note);
    void refresh (juce::Rectangle<int> area);
    void paintBeneath (juce::Graphics& g);
    void paintDirectly (juce::Graphics& g, const KeyLooks& looks);
    const juce::Path& outlineOf (int note, float screenScale);

    struct Outlines
    {
        juce::Rectangle<int> size;
        float screenScale = 0.0f;
        std::array<juce::Path, keylayout::numKeys> paths;
    };
    Outlines outlines;
    KeyLooks shownLooks;
    KeyboardPicture picture;
};
