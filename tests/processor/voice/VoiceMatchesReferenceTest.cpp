/*
 * Drives FmVoice and ReferenceVoice through the same notes, wheel moves and parameter changes and
 * requires identical output bits. Both read one processor's parameters and wheel values, so those
 * are changed once, while note starts, note stops and the sample rate have to be given to each
 * voice. compareStretch() renders both and compares them; a failed assertion leaves only that
 * function, which is why its callers look at HasFatalFailure(). One test plays a random script,
 * the others set up cases where the two could drift apart.
 */
#include "ReferenceVoice.h"
#include "VoiceFixture.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

namespace
{
// Parameters a script may move, with the ranges it draws them from (normalised).
const char* const movableParameters[] = {
    "algorithm", "op1_wave", "op2_wave", "op3_wave", "op4_wave", "op1_coarse", "op2_coarse", "op3_coarse", "op4_coarse",
    "op1_fine", "op2_fine", "op3_fine", "op4_fine", "op1_level", "op2_level", "op3_level", "op4_level",
    "op1_attack", "op2_attack", "op3_attack", "op4_attack", "op1_decay", "op2_decay", "op3_decay", "op4_decay",
    "op1_sustain", "op2_sustain", "op3_sustain", "op4_sustain", "op1_release", "op2_release", "op3_release", "op4_release",
    "pitch_attack", "pitch_decay", "pitch_sustain", "pitch_release", "pitch_depth", "lfo_wave", "lfo_rate", "lfo_pitch",
    "lfo_level", "macro_brightness", "macro_movement", "macro_body", "bend_range",
};
}

class VoiceMatchesReference : public VoiceFixture
{
protected:
    ReferenceVoice reference { processor.parameters, processor.pitchBendValue, processor.modWheelValue };
    // The fixed seed makes the script repeat from run to run. The distributions are left to the
    // standard library, so another library may draw a different script from the same seed.
    std::mt19937 random { 20261221 };
    // Only the reference is given this value, in startNote(). A test that changes it must also
    // call setCurrentPlaybackSampleRate() on the voice, before the next note.
    double playbackRate = 44100.0;
    long long comparedSamples = 0;

    float uniform (float lo, float hi) { return std::uniform_real_distribution<float> (lo, hi) (random); }
    // Both bounds are included, hence the - 1 where an array index is drawn.
    int uniformInt (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (random); }

    void moveOneParameter()
    {
        const auto* id = movableParameters[uniformInt (0, (int) std::size (movableParameters) - 1)];
        auto* p = processor.parameters.getParameter (id);
        const juce::String name (id);
        float normalised = uniform (0.0f, 1.0f);
        // Short times and no sustain now and then, so notes end inside stretches.
        if ((name.endsWith ("attack") || name.endsWith ("decay") || name.endsWith ("release")) && uniformInt (0, 2) == 0)
            normalised = uniform (0.0f, 0.05f);
        // Covers the pitch envelope too, whose sustain id has the same ending.
        if (name.endsWith ("sustain") && uniformInt (0, 2) == 0)
            normalised = 0.0f;
        p->setValueNotifyingHost (normalised);
    }

    void compareStretch (int startSample, int numSamples)
    {
        // The buffer is longer than the stretch at both ends, to show that the voice writes
        // nothing outside it. A start of 5 and a length of 100 give 108 samples, with k running
        // from -5 to 102, and those outside 0 to 99 must stay zero.
        juce::AudioBuffer<float> buffer (2, startSample + numSamples + 3);
        buffer.clear();
        voice.renderNextBlock (buffer, startSample, numSamples);
        const auto expected = reference.renderStretch (numSamples);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const int k = i - startSample;
            // The voice adds into a cleared buffer; so does the expectation.
            const float want = 0.0f + (k >= 0 && k < (int) expected.size() ? expected[(size_t) k] : 0.0f);
            // Comparing bits also tells -0 from +0, which a float comparison would call equal.
            // That is why the expected value is added to 0.0f above: the sum turns -0 into +0,
            // just as mixing into a cleared buffer does.
            ASSERT_EQ (std::bit_cast<std::uint32_t> (buffer.getSample (0, i)), std::bit_cast<std::uint32_t> (want))
                << buffer.getSample (0, i) << " instead of " << want << " at sample " << k << " of a stretch of "
                << numSamples << " after " << comparedSamples << " samples";
            ASSERT_EQ (std::bit_cast<std::uint32_t> (buffer.getSample (1, i)), std::bit_cast<std::uint32_t> (want));
        }
        // Equal samples do not prove an equal end, since a voice that should have stopped may be
        // rendering zeros.
        ASSERT_EQ (voice.getEngine().active, reference.isActive());
        comparedSamples += numSamples;
    }

    void startNote()
    {
        // Drawn once and handed to both voices; separate draws would give them different notes.
        const int note = uniformInt (24, 108);
        const float velocity = uniform (0.0f, 1.0f);
        // 8192 is the centre of the 14-bit pitch wheel range.
        voice.startNote (note, velocity, nullptr, 8192);
        reference.startNote (note, velocity, playbackRate);
    }

    void runScript (int events)
    {
        for (int event = 0; event < events; ++event)
        {
            // Of ten equally likely draws, four render, two move a parameter, and starting a note,
            // stopping it and moving either wheel have one each. Several changes can therefore
            // pile up before the next stretch.
            switch (uniformInt (0, 9))
            {
                case 0: startNote(); break;
                case 1:
                    // The reference has no tail-off flag, so a stop must sound the same whichever
                    // value is drawn.
                    voice.stopNote (0.0f, uniformInt (0, 1) == 0);
                    reference.stopNote();
                    break;
                case 2: processor.pitchBendValue = uniform (-1.0f, 1.0f); break;
                // An exact zero is drawn a quarter of the time, because a continuous draw would
                // hardly ever bring the wheel to rest.
                case 3: processor.modWheelValue = uniformInt (0, 3) == 0 ? 0.0f : uniform (0.0f, 1.0f); break;
                case 4:
                case 5: moveOneParameter(); break;
                default:
                {
                    // A quarter of the stretches are very short, which puts many stretch
                    // boundaries inside envelope stages.
                    const int length = uniformInt (0, 3) == 0 ? uniformInt (1, 40) : uniformInt (32, 1500);
                    compareStretch (uniformInt (0, 7), length);
                    if (HasFatalFailure())
                        return;
                }
            }
        }
    }
};

TEST_F (VoiceMatchesReference, scriptedNotesWheelsAndParameterChangesAtSeveralSampleRates)
{
    // The voices are not rebuilt between rates, so the LFO phase and the random sequence carry on
    // from one rate to the next.
    for (double r : { 44100.0, 48000.0, 96000.0, 22050.0 })
    {
        playbackRate = r;
        voice.setCurrentPlaybackSampleRate (r);
        startNote();
        runScript (1500);
        if (HasFatalFailure())
            return;
    }
    // Keeps the test from passing on too little material. About 2400 stretches averaging 580
    // samples are expected, some 1.4 million in all, well above the 352800 asked for here.
    EXPECT_GT (comparedSamples, 44100 * 8);
}

TEST_F (VoiceMatchesReference, everyAlgorithmAndWaveformWithFullModulation)
{
    setEveryOperator ("level", 1.0f);
    setEveryOperator ("sustain", 1.0f);
    processor.modWheelValue = 1.0f;
    set ("lfo_level", 1.0f);
    for (int algorithm = 0; algorithm < 10; ++algorithm)
    {
        for (int wave = 0; wave < 4; ++wave)
        {
            set ("algorithm", (float) algorithm);
            setEveryOperator ("wave", (float) wave);
            // One operator gets the next waveform, so the four never all share one: for wave 0
            // operator 1 plays 1, for wave 3 operator 4 wraps round to 0.
            set ("op" + juce::String (wave + 1) + "_wave", (float) ((wave + 1) % 4));
            set ("lfo_wave", (float) (wave % 2));
            startNote();
            // 3072 samples for each of the 40 combinations of algorithm and waveform.
            for (int s = 0; s < 6; ++s)
                compareStretch (0, 512);
            if (HasFatalFailure())
                return;
        }
    }
}

TEST_F (VoiceMatchesReference, heldNotesWithTheWheelsAtRestThenMovingThenResting)
{
    // Runs where everything holds still take shortcuts; moving a wheel or the
    // pitch envelope leaves them, and the output must not notice either way.
    set ("pitch_depth", 7.0f);
    set ("pitch_sustain", 0.5f);
    set ("lfo_level", 0.5f);
    processor.modWheelValue = 0.0f;
    processor.pitchBendValue = 0.0f;
    startNote();
    for (int s = 0; s < 80; ++s)
    {
        // Both wheels rest for 30 stretches, 15360 samples, before the first move. Later changes
        // come ten stretches apart, which gives the 5 ms and 10 ms smoothing time to settle in
        // between.
        if (s == 30)
            processor.modWheelValue = 0.7f;
        if (s == 40)
            processor.pitchBendValue = -0.4f;
        if (s == 50)
            processor.modWheelValue = 0.0f;
        if (s == 60)
            set ("pitch_sustain", 0.0f);
        compareStretch (0, 512);
        if (HasFatalFailure())
            return;
    }
}

TEST_F (VoiceMatchesReference, lfoPhaseRoundsLikeOneAdditionPerSampleThroughEveryBinadeAndTie)
{
    // At this rate the 5 Hz LFO's increment lies exactly half-way between two
    // steps of the phase's grid between 0.25 and 0.5, where each addition
    // rounds to even, so the first step there can differ from the rest;
    // elsewhere the phase crosses binades and wraps.
    constexpr double rateWithATie = 47559.0;
    // Doubles from 0.25 up to 0.5 lie 2^-54 apart, so this is the increment counted in those
    // steps. A fraction of exactly 0.5 is the tie; the assertion stops the test if an edit to the
    // rates loses it.
    const double units = (5.0 / rateWithATie) * 0x1p54;
    ASSERT_EQ (units - std::floor (units), 0.5);

    // The rate stays at 5 Hz only while the movement macro is neutral, since that macro scales it.
    set ("lfo_rate", 5.0f);
    set ("lfo_level", 1.0f);
    set ("lfo_pitch", 1.0f);
    setEveryOperator ("sustain", 1.0f);
    processor.modWheelValue = 1.0f;
    for (const double r : { rateWithATie, 44100.0 })
    {
        playbackRate = r;
        voice.setCurrentPlaybackSampleRate (r);
        startNote();
        for (int s = 0; s < 400; ++s)
        {
            // Five stretches add up to 37 + 4 * 512 = 2085 samples, so 400 make 166800, or about
            // 17 LFO cycles at the first rate. The short ones shift where in the cycle the
            // stretches begin.
            compareStretch (s % 3, s % 5 == 0 ? 37 : 512);
            if (HasFatalFailure())
                return;
            // Ahead of the sound: an LFO phase off by one step of its grid
            // seldom shows in a float sample, but it is carried into the
            // next note.
            ASSERT_EQ (std::bit_cast<std::uint64_t> (voice.getEngine().lfoPhase),
                       std::bit_cast<std::uint64_t> (reference.getLfoPhase())) << "after stretch " << s;
        }
    }
}

TEST_F (VoiceMatchesReference, operatorsSharingARatioKeepTheirOwnPhasesOnceTheyPart)
{
    // Every operator starts at ratio 1 and phase 0. Op 2 leaves for ratio 2
    // and comes back: equal ratios again, but no longer equal phases.
    setEveryOperator ("sustain", 1.0f);
    // Once without vibrato and once with it, so the shared ratio is tried both steady and moving.
    for (const float wheel : { 0.0f, 0.6f })
    {
        processor.modWheelValue = wheel;
        // Back to the common ratio before the note starts, as starting it is what sets the phases
        // to 0 again.
        set ("op2_coarse", 1.0f);
        startNote();
        for (int s = 0; s < 12; ++s)
        {
            // Operator 2 runs at double speed for two stretches, 600 samples, and keeps the phase
            // it gained when its ratio returns.
            if (s == 3)
                set ("op2_coarse", 2.0f);
            if (s == 5)
                set ("op2_coarse", 1.0f);
            compareStretch (0, 300);
            if (HasFatalFailure())
                return;
            // The phases are compared as doubles because a difference in their last bits can
            // vanish when they are rounded to float for the waveform.
            for (size_t i = 0; i < 4; ++i)
                ASSERT_EQ (std::bit_cast<std::uint64_t> (voice.getEngine().opPhases[i]),
                           std::bit_cast<std::uint64_t> (reference.getOperatorPhase (i))) << "operator " << i + 1 << " after stretch " << s;
        }
    }
}
