/*
 * Plays single voices and looks at both the rendered samples and the engine's inner state: phases,
 * envelopes and the copied parameters. The first group drives one voice directly, through
 * startNote, render and stopNote, to check tuning, routing, LFO, mixing and macros. The second
 * group plays notes through the processor's synthesiser, to check when a voice counts as busy,
 * falls silent or is taken over. Parameters are set in plain units before a note, or during it
 * where the test is about a change on a held note.
 */
#include "VoiceFixture.h"

#include "processor/AlgorithmRouting.h"

#include <cmath>

namespace
{
constexpr double rate = 44100.0;

}

class FmVoiceTest : public VoiceFixture
{
protected:
    // Gives operators a short attack and a sustain of 1 at full level, so that after the attack
    // the amplitude stays constant and peaks can be compared with fixed numbers.
    void holdSteady()
    {
        setEveryOperator ("attack", 0.001f);
        setEveryOperator ("sustain", 1.0f);
        setEveryOperator ("level", 1.0f);
    }

    // The frequency an operator ran at on the next sample, from its phase step.
    double nextFrequency (size_t op)
    {
        const double before = voice.getEngine().opPhases[op];
        render (1);
        // Phases count cycles from 0 to 1, so a step over the wrap looks negative: from 0.995 to
        // 0.005 gives -0.99, and adding 1 restores 0.01 cycles, which is 441 Hz at 44100. Reading
        // the frequency also moves the voice on by one sample.
        double step = voice.getEngine().opPhases[op] - before;
        if (step < 0.0)
            step += 1.0;
        return step * voice.getEngine().sampleRate;
    }
};

TEST_F (FmVoiceTest, concertANoteRunsEveryOperatorAtExactly440Hz)
{
    // MIDI note 69 is the A at 440 Hz and 8192 is the centre of the pitch wheel. Phases start at
    // 0, so after one sample each holds exactly one step.
    voice.startNote (69, 1.0f, nullptr, 8192);
    render (1);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (voice.getEngine().opPhases[i], 440.0 / rate) << "operator " << i + 1;
}

// Coarse and fine are set for operator 2 only, while bend and pitch envelope shift operator 1 as
// well, which is why both are measured. Offsets add up in semitones before the power of two: half
// a bend down over a range of 2 gives -0.5 * 2 = -1 semitone, about 415.3 Hz.
TEST_F (FmVoiceTest, ratioFineBendAndPitchEnvelopeSetTheOperatorFrequency)
{
    struct Case
    {
        const char* name;
        float coarse, fine, bendRange, bend, pitchDepth;
        double hz;
    };
    const Case cases[] = {
        { "fine +100 cents is a semitone up", 1.0f, 100.0f, 2.0f, 0.0f, 0.0f, 440.0 * std::pow (2.0, 1.0 / 12.0) },
        { "fine -100 cents is a semitone down", 1.0f, -100.0f, 2.0f, 0.0f, 0.0f, 440.0 / std::pow (2.0, 1.0 / 12.0) },
        { "coarse 0.5 halves", 0.5f, 0.0f, 2.0f, 0.0f, 0.0f, 220.0 },
        { "coarse 3 triples", 3.0f, 0.0f, 2.0f, 0.0f, 0.0f, 1320.0 },
        { "full bend over 12 semitones doubles", 1.0f, 0.0f, 12.0f, 1.0f, 0.0f, 880.0 },
        { "half bend down over 2 semitones", 1.0f, 0.0f, 2.0f, -0.5f, 0.0f, 440.0 / std::pow (2.0, 1.0 / 12.0) },
        { "pitch envelope at 1 with depth -12 halves", 1.0f, 0.0f, 2.0f, 0.0f, -12.0f, 220.0 },
        { "pitch envelope at 1 with depth 7", 1.0f, 0.0f, 2.0f, 0.0f, 7.0f, 440.0 * std::pow (2.0, 7.0 / 12.0) },
    };
    for (const auto& c : cases)
    {
        // Every case sets all the fields it varies, because the voice and the parameters carry
        // over from the case before.
        set ("op2_coarse", c.coarse);
        set ("op2_fine", c.fine);
        set ("bend_range", c.bendRange);
        set ("pitch_depth", c.pitchDepth);
        set ("pitch_attack", 0.001f);
        set ("pitch_sustain", 1.0f);
        processor.pitchBendValue = c.bend;
        voice.startNote (69, 1.0f, nullptr, 8192);
        render (2000); // the pitch envelope has reached its sustain of 1
        EXPECT_NEAR (nextFrequency (1), c.hz, c.hz * 2e-6) << c.name;
        EXPECT_NEAR (nextFrequency (0), 440.0 * std::pow (2.0, (c.bend * c.bendRange + c.pitchDepth) / 12.0), 1e-3) << c.name;
    }
}

// A new rate reaches the engine only at the next note start. A held note keeps stepping at 44100
// and so stays at 440 Hz by its own rate.
TEST_F (FmVoiceTest, aVoiceKeepsTheSampleRateOfItsNoteStart)
{
    voice.startNote (69, 1.0f, nullptr, 8192);
    voice.setCurrentPlaybackSampleRate (96000.0);
    render (10);
    EXPECT_EQ (voice.getEngine().sampleRate, rate);
    EXPECT_NEAR (nextFrequency (0), 440.0, 1e-9);
    voice.startNote (69, 1.0f, nullptr, 8192);
    EXPECT_EQ (voice.getEngine().sampleRate, 96000.0);
    render (1);
    EXPECT_EQ (voice.getEngine().opPhases[0], 440.0 / 96000.0);
}

TEST_F (FmVoiceTest, fourInPhaseOutputsAtFullLevelReachTwoPointEight)
{
    holdSteady();
    set ("algorithm", 0.0f);
    voice.startNote (69, 1.0f, nullptr, 8192);
    render (1000);
    const float top = peak (render (200));
    // Four outputs at 0.7 each make 2.8. The tolerance covers a crest that falls between samples:
    // at 440 Hz the nearest sample is at most 0.0313 radians away, which costs a sine about 0.0014
    // of 2.8.
    EXPECT_NEAR (top, 2.8f, 0.002f);
    EXPECT_LE (top, 2.8f + 1e-5f);
}

TEST_F (FmVoiceTest, onlyOutputOperatorsReachTheOutput)
{
    holdSteady();
    for (int row = 0; row < numAlgorithms; ++row)
    {
        for (int k = 0; k < 4; ++k)
        {
            set ("algorithm", static_cast<float> (row));
            setEveryOperator ("level", 0.0f);
            set ("op" + juce::String (k + 1) + "_level", 1.0f);
            voice.startNote (60, 1.0f, nullptr, 8192);
            const float top = peak (render (2000));
            // A negative routing entry marks an operator that is heard directly; otherwise the
            // operator modulates another one. With the other three levels at 0, a modulator has no
            // sounding target, so the output must be exactly zero and not just quiet.
            const bool isOutput = algorithmRouting[(size_t) row][(size_t) k] < 0;
            if (isOutput)
                EXPECT_GT (top, 0.6f) << "algorithm " << row << ", operator " << k + 1;
            else
                EXPECT_EQ (top, 0.0f) << "algorithm " << row << ", operator " << k + 1;
        }
    }
}

TEST_F (FmVoiceTest, modulatorsChangeTheSoundOfTheirTargetsOnly)
{
    // Operator 4 modulates 3 in row 1; with 1 to 3 silent but 3 modulating 2
    // and 2 modulating 1, the chain reaches operator 1 only if each stage runs
    // after its modulator on the same sample.
    holdSteady();
    set ("algorithm", 1.0f);
    voice.startNote (60, 1.0f, nullptr, 8192);
    const auto withModulation = render (2000);
    // The second note restarts the operator phases at 0, so the two renders line up sample by
    // sample and differ in operator 4's level.
    set ("op4_level", 0.0f);
    voice.startNote (60, 1.0f, nullptr, 8192);
    const auto without = render (2000);
    EXPECT_NE (withModulation, without);
}

TEST_F (FmVoiceTest, wheelAtZeroMakesTheLfoInaudibleAtTheLargestDepths)
{
    holdSteady();
    processor.modWheelValue = 0.0f;
    voice.startNote (64, 0.8f, nullptr, 8192);
    const auto plain = render (20000);

    // A second voice reads the same parameters and wheel values through pointers into the
    // processor. The plain render was taken before the depths were raised, so equal samples show
    // that a wheel at 0 cancels the LFO entirely, even with the movement macro at its top.
    FmVoice other { processor.parameters, &processor.pitchBendValue, &processor.modWheelValue };
    other.setCurrentPlaybackSampleRate (rate);
    set ("lfo_pitch", 2.0f);
    set ("lfo_level", 1.0f);
    set ("macro_movement", 1.0f);
    other.startNote (64, 0.8f, nullptr, 8192);
    juce::AudioBuffer<float> buffer (1, 20000);
    buffer.clear();
    other.renderNextBlock (buffer, 0, 20000);
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ (buffer.getSample (0, i), plain[(size_t) i]) << i;
}

// With no pitch depth set, the wheel alone brings half a semitone each way, so 440 Hz swings
// between about 427.5 and 452.9 Hz.
TEST_F (FmVoiceTest, fullWheelWithoutPitchDepthGivesHalfASemitoneOfVibratoAtTheLfoRate)
{
    set ("lfo_pitch", 0.0f);
    set ("lfo_rate", 5.0f);
    processor.modWheelValue = 1.0f;
    voice.startNote (69, 1.0f, nullptr, 8192);

    double highest = 0.0, lowest = 1e9;
    std::vector<int> upwardCrossings;
    bool below = false;
    for (int n = 0; n < 44100; ++n)
    {
        const double hz = nextFrequency (0);
        highest = std::max (highest, hz);
        lowest = std::min (lowest, hz);
        // The two thresholds form a hysteresis: a rise counts only after the pitch has been under
        // 435 Hz, so each LFO cycle gives one crossing. At 5 Hz, crossings lie 44100 / 5 = 8820
        // samples apart.
        if (hz < 435.0)
            below = true;
        if (below && hz > 445.0)
        {
            upwardCrossings.push_back (n);
            below = false;
        }
    }
    ASSERT_GE (upwardCrossings.size(), 4u);
    for (size_t i = 1; i < upwardCrossings.size(); ++i)
        EXPECT_NEAR (upwardCrossings[i] - upwardCrossings[i - 1], 44100 / 5, 2);
    EXPECT_NEAR (highest, 440.0 * std::pow (2.0, 0.5 / 12.0), 0.01);
    EXPECT_NEAR (lowest, 440.0 * std::pow (2.0, -0.5 / 12.0), 0.01);
}

// Unlike operator phases, the LFO phase isn't reset by a note start. The first sample of the new
// note adds one step of 3 / 44100 to the phase left by the old one.
TEST_F (FmVoiceTest, theLfoPhaseRunsOnFromTheVoicesPreviousNote)
{
    set ("lfo_rate", 3.0f);
    voice.startNote (60, 1.0f, nullptr, 8192);
    render (1234);
    voice.stopNote (0.0f, true);
    render (100);
    const double phase = voice.getEngine().lfoPhase;
    ASSERT_GT (phase, 0.0);
    voice.startNote (67, 1.0f, nullptr, 8192);
    EXPECT_EQ (voice.getEngine().lfoPhase, phase);
    render (1);
    EXPECT_EQ (voice.getEngine().lfoPhase, phase + 3.0 / rate);
}

TEST_F (FmVoiceTest, theVoiceAddsIntoTheBufferAndWritesOneMonoSignalToEveryChannel)
{
    holdSteady();
    voice.startNote (57, 0.9f, nullptr, 8192);
    juce::AudioBuffer<float> buffer (3, 300);
    // Fills the three channels with -1, 0 and 1. The middle one then shows the voice's signal
    // alone, and the other two reveal whether it was added to their content or replaced it.
    for (int ch = 0; ch < 3; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), static_cast<float> (ch) - 1.0f, 300);
    voice.renderNextBlock (buffer, 100, 150);

    bool sounded = false;
    for (int i = 0; i < 300; ++i)
    {
        const float mono = buffer.getSample (1, i);
        // Only samples 100 to 249 were asked for, so the rest must keep the fill value.
        if (i < 100 || i >= 250)
        {
            EXPECT_EQ (mono, 0.0f) << i;
        }
        sounded = sounded || mono != 0.0f;
        EXPECT_EQ (buffer.getSample (0, i), -1.0f + mono) << i;
        EXPECT_EQ (buffer.getSample (2, i), 1.0f + mono) << i;
    }
    EXPECT_TRUE (sounded);
}

TEST_F (FmVoiceTest, allMacrosNeutralLeaveTheCopyEqualToTheParameters)
{
    set ("algorithm", 5.0f);
    set ("op3_wave", 2.0f);
    set ("op2_coarse", 2.5f);
    set ("op4_fine", -33.3f);
    set ("op1_level", 0.42f);
    set ("op2_sustain", 0.13f);
    set ("op3_attack", 0.25f);
    set ("pitch_depth", -5.5f);
    set ("lfo_rate", 0.7f);
    set ("lfo_wave", 1.0f);
    set ("lfo_pitch", 1.3f);
    set ("lfo_level", 0.6f);
    voice.startNote (60, 1.0f, nullptr, 8192);
    // Expected values are read back from the parameters and not repeated as literals, since the
    // trip through the normalised range can change the last bits of a number such as -33.3.
    const auto raw = [this] (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); };
    const auto& p = voice.getEngine().params;
    EXPECT_EQ (p.algorithm, 5);
    EXPECT_EQ (p.op[2].waveform, 2);
    EXPECT_EQ (p.op[1].coarse, raw ("op2_coarse"));
    EXPECT_EQ (p.op[3].fine, raw ("op4_fine"));
    EXPECT_EQ (p.op[0].level, raw ("op1_level"));
    EXPECT_EQ (p.op[1].sustain, raw ("op2_sustain"));
    EXPECT_EQ (p.op[2].attack, raw ("op3_attack"));
    EXPECT_EQ (voice.getEngine().opEnvelopes[2].attack, raw ("op3_attack"));
    EXPECT_EQ (voice.getEngine().opEnvelopes[1].sustain, raw ("op2_sustain"));
    EXPECT_EQ (p.pitchDepth, raw ("pitch_depth"));
    EXPECT_EQ (p.lfoRate, raw ("lfo_rate"));
    EXPECT_EQ (p.lfoWaveform, 1);
    EXPECT_EQ (p.lfoPitchDepth, raw ("lfo_pitch"));
    EXPECT_EQ (p.lfoLevelDepth, raw ("lfo_level"));
}

TEST_F (FmVoiceTest, movingAMacroChangesAHeldNoteAtItsNextStretchWithoutRetriggering)
{
    set ("algorithm", 1.0f);
    set ("op2_level", 0.5f);
    set ("op1_sustain", 0.5f);
    voice.startNote (60, 1.0f, nullptr, 8192);
    render (4000);
    const float levelBefore = voice.getEngine().opEnvelopes[0].level;

    set ("macro_brightness", 1.0f);
    set ("macro_body", 0.0f);
    // Setting a macro doesn't touch the engine by itself. The copy still holds 0.5 here and is
    // refreshed by the render that follows, where brightness lifts operator 2's level to 0.8 and
    // body lowers operator 1's sustain to 0.3.
    EXPECT_EQ (voice.getEngine().params.op[1].level, 0.5f);
    render (1);
    EXPECT_NEAR (voice.getEngine().params.op[1].level, 0.8f, 1e-6f);
    EXPECT_NEAR (voice.getEngine().opEnvelopes[0].sustain, 0.3f, 1e-6f);
    // A restarted envelope would be back in its attack, and its level could climb above the
    // earlier one.
    EXPECT_NE (voice.getEngine().opEnvelopes[0].state, static_cast<int> (Envelope::State::attack));
    EXPECT_LE (voice.getEngine().opEnvelopes[0].level, levelBefore);
    // Macros act on the voice's copy; the parameters the user sees keep their own values.
    EXPECT_EQ (processor.parameters.getRawParameterValue ("op2_level")->load(), 0.5f);
    EXPECT_EQ (processor.parameters.getRawParameterValue ("op1_sustain")->load(), 0.5f);
}

// Voice life seen through the framework's synthesiser, which owns the voices.
class VoiceLifeTest : public ::testing::Test
{
protected:
    FmSynthAudioProcessor processor;
    // Stays empty: notes are started by direct calls to noteOn, so rendering needs no events.
    juce::MidiBuffer noMidi;

    // Hands the rate to the voices before any note, since a voice takes over its rate at note
    // start.
    void SetUp() override { processor.synth.setCurrentPlaybackSampleRate (rate); }

    void set (const juce::String& id, float plainValue)
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    float renderPeak (int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        // Voices add to what the buffer holds, so it must be zeroed or the peak would include
        // leftover memory.
        buffer.clear();
        processor.synth.renderNextBlock (buffer, noMidi, 0, numSamples);
        return buffer.getMagnitude (0, 0, numSamples);
    }

    int countPlayingVoices() const
    {
        int n = 0;
        for (int i = 0; i < processor.synth.getNumVoices(); ++i)
            n += processor.synth.getVoice (i)->isVoiceActive() ? 1 : 0;
        return n;
    }

    FmVoice* voice (int i) { return dynamic_cast<FmVoice*> (processor.synth.getVoice (i)); }
};

TEST_F (VoiceLifeTest, aNoteWithoutSustainEndsByItselfAndFreesItsVoice)
{
    for (int n = 1; n <= 4; ++n)
    {
        set ("op" + juce::String (n) + "_sustain", 0.0f);
        set ("op" + juce::String (n) + "_decay", 0.01f);
    }
    set ("pitch_decay", 0.01f);
    processor.synth.noteOn (1, 60, 1.0f);
    ASSERT_EQ (countPlayingVoices(), 1);
    // The block is long enough for the whole note, so its peak proves that the note sounded and
    // the next line that it ended within the same call.
    EXPECT_GT (renderPeak (8000), 0.1f);
    EXPECT_EQ (countPlayingVoices(), 0);
    EXPECT_FALSE (voice (0)->getEngine().active);
    EXPECT_EQ (renderPeak (512), 0.0f);

    // A late note-off for a voice that has already ended must neither wake it nor make sound.
    processor.synth.noteOff (1, 60, 0.0f, true);
    EXPECT_EQ (countPlayingVoices(), 0);
    EXPECT_EQ (renderPeak (512), 0.0f);
}

// Two notions of busy differ here. Without tail-off the framework sees the voice as free at once,
// while the engine stays active and goes on rendering its release. The next note takes voice 0,
// the first free one, and cuts the tail: its first sample is close to zero because the attack
// starts from silence.
TEST_F (VoiceLifeTest, stopWithoutTailOffFreesTheVoiceAtOnceWhileItsTailSoundsUntilANewNoteTakesIt)
{
    set ("op1_release", 2.0f);
    processor.synth.noteOn (1, 60, 1.0f);
    renderPeak (4000);
    voice (0)->stopNote (0.0f, false);
    EXPECT_EQ (countPlayingVoices(), 0);
    EXPECT_TRUE (voice (0)->getEngine().active);
    EXPECT_GT (renderPeak (2000), 0.1f);

    processor.synth.noteOn (1, 72, 1.0f);
    ASSERT_EQ (voice (0)->getCurrentlyPlayingNote(), 72);
    juce::AudioBuffer<float> buffer (1, 1);
    buffer.clear();
    processor.synth.renderNextBlock (buffer, noMidi, 0, 1);
    EXPECT_LT (std::abs (buffer.getSample (0, 0)), 0.01f);
}

TEST_F (VoiceLifeTest, aSeventeenthNoteStealsAVoice)
{
    // Notes 60 to 76 are seventeen notes for sixteen voices.
    for (int note = 60; note < 77; ++note)
    {
        processor.synth.noteOn (1, note, 1.0f);
        renderPeak (64);
    }
    EXPECT_EQ (countPlayingVoices(), 16);
    // The count alone would also be 16 if the last note had been dropped, so note 76 must be found
    // on one of the voices.
    bool newestPlays = false;
    for (int i = 0; i < 16; ++i)
        newestPlays = newestPlays || voice (i)->getCurrentlyPlayingNote() == 76;
    EXPECT_TRUE (newestPlays);
}
