#include <gtest/gtest.h>

#include "processor/AllNotesSound.h"
#include "processor/FmSynthesiser.h"

#include <random>

namespace
{
constexpr int voiceCount = 16;

// A voice that sounds from its note start until it is told its tail is over,
// so that held, sustained and released voices can all be set up at will.
class TailVoice : public juce::SynthesiserVoice
{
public:
    explicit TailVoice (bool playsTheSound) : playsSound (playsTheSound) {}

    bool canPlaySound (juce::SynthesiserSound*) override { return playsSound; }
    void startNote (int, float, juce::SynthesiserSound*, int) override {}
    void stopNote (float, bool allowTailOff) override
    {
        if (! allowTailOff)
            clearCurrentNote();
    }
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>&, int, int) override {}
    using juce::SynthesiserVoice::renderNextBlock;

    void endTail() { clearCurrentNote(); }

private:
    const bool playsSound;
};

// Asks both rules, ours and the framework's, in the same situation.
class ComparedSynthesiser : public FmSynthesiser
{
public:
    using FmSynthesiser::FmSynthesiser;

    juce::SynthesiserVoice* oursFor (int channel, int note) const
    {
        return findVoiceToSteal (sounds.getFirst(), channel, note);
    }

    juce::SynthesiserVoice* frameworksFor (int channel, int note) const
    {
        return juce::Synthesiser::findVoiceToSteal (sounds.getFirst(), channel, note);
    }

    bool wouldSteal() const
    {
        for (auto* voice : voices)
            if (! voice->isVoiceActive() && voice->canPlaySound (sounds.getFirst()))
                return false;
        return true;
    }
};

struct StealCase
{
    const char* name;
    int everyNthVoiceCannotPlay; // 0: every voice plays the sound
    int maxVoices;               // room given to the synthesiser
};

void PrintTo (const StealCase& c, std::ostream* os) { *os << c.name; }

class FmSynthesiserStealing : public ::testing::TestWithParam<StealCase>
{
};
}

// Random playing with the sustain and sostenuto pedals, releases, ended tails
// and steals; whenever the next note would steal, both rules must pick the
// same voice for every note number that is sounding and a few that are not.
TEST_P (FmSynthesiserStealing, takesTheVoiceTheFrameworkTakesInEverySituation)
{
    const auto& c = GetParam();
    ComparedSynthesiser synth (c.maxVoices);
    std::vector<TailVoice*> tails;
    for (int i = 0; i < voiceCount; ++i)
    {
        const bool plays = c.everyNthVoiceCannotPlay == 0 || i % c.everyNthVoiceCannotPlay != 0;
        tails.push_back (static_cast<TailVoice*> (synth.addVoice (new TailVoice (plays))));
    }
    synth.addSound (new AllNotesSound());

    std::mt19937 random (17);
    std::uniform_int_distribution<int> action (0, 99), note (30, 70), channel (1, 3), pick (0, voiceCount - 1);
    int compared = 0;

    for (int step = 0; step < 6000; ++step)
    {
        const int a = action (random);
        if (a < 45)
            synth.noteOn (channel (random), note (random), 0.8f);
        else if (a < 75)
            synth.noteOff (channel (random), note (random), 0.0f, true);
        else if (a < 85)
            synth.handleSustainPedal (channel (random), action (random) < 50);
        else if (a < 90)
            synth.handleSostenutoPedal (channel (random), action (random) < 50);
        else
            tails[(size_t) pick (random)]->endTail();

        if (! synth.wouldSteal())
            continue;

        for (int target = 28; target <= 72; ++target)
        {
            const int ch = 1 + target % 3;
            ASSERT_EQ (synth.oursFor (ch, target), synth.frameworksFor (ch, target))
                << "step " << step << ", note " << target;
            ++compared;
        }
    }

    EXPECT_GT (compared, 10000) << "the run must reach many full-voice situations";
}

INSTANTIATE_TEST_SUITE_P (Situations, FmSynthesiserStealing,
                          ::testing::Values (StealCase { "everyVoicePlays", 0, voiceCount },
                                             StealCase { "someVoicesCannotPlay", 5, voiceCount },
                                             StealCase { "moreVoicesThanRoom", 0, 8 }),
                          [] (const auto& situation) { return std::string (situation.param.name); });
