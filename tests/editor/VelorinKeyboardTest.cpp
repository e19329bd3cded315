#include <gtest/gtest.h>

#include "editor/VelorinKeyboard.h"
#include "processor/FmSynthAudioProcessor.h"
#include "tests/editor/EditorTestSupport.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// 36 white keys of 50 units and a height of 100 keep every key edge exact:
// black keys are 31 wide (15.5 each side of their centre) and 62 high.
constexpr int keyboardWidth = 1800;
constexpr int keyboardHeight = 100;

struct NoteEvent
{
    bool on;
    int channel;
    int note;
    float velocity;
};

class NoteRecorder : public juce::MidiKeyboardState::Listener
{
public:
    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override
    {
        events.push_back ({ true, channel, note, velocity });
    }

    void handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float velocity) override
    {
        events.push_back ({ false, channel, note, velocity });
    }

    std::vector<NoteEvent> events;
};

struct KeyboardFixture : ::testing::Test
{
    KeyboardFixture()
    {
        keyboard = std::make_unique<VelorinKeyboard> (processor);
        keyboard->stopTimer(); // the test drives the animation tick by tick
        keyboard->setSize (keyboardWidth, keyboardHeight);
        processor.keyboardState.addListener (&recorder);
    }

    ~KeyboardFixture() override
    {
        // The keyboard goes while the recorder is still listening. The recorder is destroyed
        // before the processor, so it has to be taken off the listener list here.
        keyboard.reset();
        processor.keyboardState.removeListener (&recorder);
    }

    void press (float x, float y) { keyboard->mouseDown (editortest::mouseAt (*keyboard, { x, y })); }
    void drag (float x, float y) { keyboard->mouseDrag (editortest::mouseAt (*keyboard, { x, y })); }
    void release (float x, float y) { keyboard->mouseUp (editortest::mouseAt (*keyboard, { x, y })); }

    // Counts repaint requests by acting as the component's cached image. The component owns the
    // counter, so the reference is good only while the keyboard exists.
    editortest::RepaintCounter& countRepaints()
    {
        auto* counter = new editortest::RepaintCounter();
        // An invisible component drops repaint requests, so it is shown first. The count is zeroed
        // last because this setup can cause requests of its own.
        keyboard->setVisible (true);
        keyboard->setCachedComponentImage (counter);
        counter->requests = 0;
        return *counter;
    }

    FmSynthAudioProcessor processor;
    NoteRecorder recorder;
    std::unique_ptr<VelorinKeyboard> keyboard;
};

void expectEvent (const NoteEvent& event, bool on, int note)
{
    EXPECT_EQ (event.on, on) << note;
    EXPECT_EQ (event.channel, 1) << note;
    EXPECT_EQ (event.note, note);
}
} // namespace

// Builds its own keyboard because the fixture has stopped the other one's timer. 1000 / 60 is
// 16.67 ms, cut to a whole 16.
TEST_F (KeyboardFixture, aNewKeyboardIsNamedAndAnimatesAtSixtyHertz)
{
    VelorinKeyboard fresh (processor);
    EXPECT_EQ (fresh.getName(), "velorinKeyboard");
    EXPECT_TRUE (fresh.isTimerRunning());
    EXPECT_EQ (fresh.getTimerInterval(), 16);
    EXPECT_EQ (fresh.mouseNote, -1);
    EXPECT_FALSE (fresh.lit[60].load());
}

TEST_F (KeyboardFixture, hitTestFindsTheKeyUnderThePoint)
{
    struct Case
    {
        float x, y;
        int note;
    };
    // White keys include their left edge but not their right: at y = 62, x = 50 belongs to 38, and
    // x = 1800 to no key. A black key includes both sides, 50 - 15.5 = 34.5 and 50 + 15.5 = 65.5,
    // and wins over the white keys while y is below 62.
    const Case cases[] = {
        { 0.0f, 0.0f, 36 },
        { 0.0f, 99.0f, 36 },
        { 1799.9f, 80.0f, 96 },
        { 1760.0f, 10.0f, 96 },
        { 50.0f, 10.0f, 37 },     // centre of the first black key
        { 65.5f, 10.0f, 37 },     // exactly blackW / 2 to its right
        { 34.5f, 61.9f, 37 },     // exactly blackW / 2 to its left, just above the black-key zone's end
        { 65.6f, 10.0f, 38 },
        { 34.4f, 10.0f, 36 },
        { 65.5f, 62.0f, 38 },     // at 0.62 H the white key whose band holds x
        { 50.0f, 62.0f, 38 },
        { 375.0f, 80.0f, 48 },
        { 1700.0f, 30.0f, 94 },
        { 1650.0f, 30.0f, 92 },
        { 1550.0f, 30.0f, 89 },   // between E and F there is no black key
        { -0.1f, 50.0f, -1 },
        { 1800.0f, 50.0f, -1 },
        { 10.0f, 100.0f, -1 },
        { 10.0f, -0.1f, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (keyboard->noteAtPosition ({ c.x, c.y }), c.note) << c.x << ", " << c.y;
}

TEST_F (KeyboardFixture, velocityGrowsFromTopToBottom)
{
    // x = 75 stays on note 38 over the full height, since the black keys beside it end at 65.5 and
    // begin at 100 - 15.5 = 84.5.
    press (75.0f, 0.0f);
    release (75.0f, 0.0f);
    press (75.0f, 99.9f);
    release (75.0f, 99.9f);

    ASSERT_EQ (recorder.events.size(), 4u);
    expectEvent (recorder.events[0], true, 38);
    EXPECT_FLOAT_EQ (recorder.events[0].velocity, 0.45f);
    expectEvent (recorder.events[1], false, 38);
    expectEvent (recorder.events[2], true, 38);
    EXPECT_NEAR (recorder.events[2].velocity, 1.0f, 0.001f);
    EXPECT_LT (recorder.events[2].velocity, 1.0f);
    EXPECT_FALSE (processor.keyboardState.isNoteOn (1, 38));
}

// The old key's note-off comes before the new key's note-on, so the two notes do not overlap.
TEST_F (KeyboardFixture, draggingAcrossKeysMovesTheNoteWithoutRetriggering)
{
    press (75.0f, 80.0f);
    drag (70.0f, 30.0f);     // still note 38: no retrigger, no new velocity
    drag (125.0f, 80.0f);    // note 40

    ASSERT_EQ (recorder.events.size(), 3u);
    expectEvent (recorder.events[0], true, 38);
    expectEvent (recorder.events[1], false, 38);
    expectEvent (recorder.events[2], true, 40);
    EXPECT_TRUE (processor.keyboardState.isNoteOn (1, 40));
    EXPECT_FALSE (processor.keyboardState.isNoteOn (1, 38));
}

// No note sounds after dragging off the keys or after the release, yet a later drag plays only in
// the first case. The keyboard must therefore know that a press is still going on.
TEST_F (KeyboardFixture, draggingOffReleasesAndDraggingBackPlays)
{
    press (75.0f, 80.0f);
    drag (75.0f, -30.0f);
    ASSERT_EQ (recorder.events.size(), 2u);
    expectEvent (recorder.events[1], false, 38);
    EXPECT_EQ (keyboard->mouseNote, -1);

    drag (125.0f, 50.0f);
    ASSERT_EQ (recorder.events.size(), 3u);
    expectEvent (recorder.events[2], true, 40);

    drag (125.0f, 150.0f);
    release (125.0f, 150.0f); // released while off the keys: nothing more to send
    ASSERT_EQ (recorder.events.size(), 4u);
    expectEvent (recorder.events[3], false, 40);

    drag (75.0f, 80.0f); // a drag after the release plays nothing
    EXPECT_EQ (recorder.events.size(), 4u);
}

TEST_F (KeyboardFixture, glowRisesTowardThePulsedVelocityAndFadesToZero)
{
    auto& repaints = countRepaints();
    processor.keyboardState.noteOn (5, 60, 1.0f);
    EXPECT_TRUE (keyboard->lit[60].load());
    EXPECT_FLOAT_EQ (keyboard->displayVelocity[60].load(), 1.0f);
    EXPECT_EQ (repaints.requests, 0); // the listener never repaints

    auto expected = 0.0f;
    for (int tick = 1; tick <= 3; ++tick)
    {
        const auto before = repaints.requests;
        keyboard->timerCallback();
        const auto pulse = 0.82f + 0.18f * std::sin (0.11f * static_cast<float> (tick));
        expected += (pulse - expected) * 0.45f;
        EXPECT_NEAR (keyboard->glow[60], expected, 1.0e-5f) << tick;
        EXPECT_GT (repaints.requests, before) << tick; // every tick that changes the key repaints it
    }

    // A note-off on one channel darkens the key while another channel still holds it.
    processor.keyboardState.noteOn (3, 60, 1.0f);
    processor.keyboardState.noteOff (3, 60, 0.0f);
    EXPECT_TRUE (processor.keyboardState.isNoteOn (5, 60));
    EXPECT_FALSE (keyboard->lit[60].load());
    keyboard->glow[60] = 1.0f;
    for (int tick = 1; tick <= 52; ++tick)
        keyboard->timerCallback();
    EXPECT_GT (keyboard->glow[60], 0.0f);
    EXPECT_NEAR (keyboard->glow[60], std::pow (0.9f, 52.0f), 1.0e-5f);

    keyboard->timerCallback();
    EXPECT_EQ (keyboard->glow[60], 0.0f);

    const auto before = repaints.requests;
    keyboard->timerCallback();
    keyboard->timerCallback();
    EXPECT_EQ (repaints.requests, before);
}

// lit and displayVelocity also cover notes outside keys 36 to 96, while glow and repaints do not.
// Velocity 0.2 is shown as 0.35 + 0.13 = 0.48.
TEST_F (KeyboardFixture, notesOutsideTheKeysLightNothing)
{
    auto& repaints = countRepaints();
    processor.keyboardState.noteOn (1, 20, 1.0f);
    processor.keyboardState.noteOn (1, 100, 0.2f);
    EXPECT_TRUE (keyboard->lit[100].load());
    EXPECT_FLOAT_EQ (keyboard->displayVelocity[100].load(), 0.35f + 0.65f * 0.2f);

    for (int tick = 0; tick < 10; ++tick)
        keyboard->timerCallback();

    EXPECT_EQ (keyboard->glow[20], 0.0f);
    EXPECT_EQ (keyboard->glow[100], 0.0f);
    EXPECT_EQ (repaints.requests, 0);
}

// Writes glow directly, since painting takes the tint from it. The accent has far more red than
// blue, so the lit key loses blue while the unlit one stays nearly grey.
TEST_F (KeyboardFixture, aGlowingKeyIsTintedTowardTheAccent)
{
    keyboard->glow[64] = 1.0f;
    const auto image = editortest::renderToImage (*keyboard);

    // Key 64 (white index 16) against its unlit neighbour 65 (index 17), both
    // sampled clear of the black keys and above the highlight.
    const auto litPixel = image.getPixelAt (830, 50);
    const auto darkPixel = image.getPixelAt (870, 50);
    EXPECT_LT (litPixel.getBlue() + 60, darkPixel.getBlue());
    EXPECT_GT (litPixel.getRed(), litPixel.getBlue() + 60);
    EXPECT_NEAR (darkPixel.getRed(), darkPixel.getBlue(), 12);
}

TEST_F (KeyboardFixture, cKeysAreLabelledAndUnlitBlackKeysShowTheirSheen)
{
    const auto image = editortest::renderToImage (*keyboard);

    // The label row (y 84 to 98) holds dark text on C2 (36), C4 (60) and C7 (96) only.
    const auto hasDarkText = [&] (int whiteIndex)
    {
        // The inset of 2 keeps the lines between keys out of the scan: white index 14 covers x 702
        // to 747.
        for (int y = 84; y < 98; ++y)
            for (int x = whiteIndex * 50 + 2; x < whiteIndex * 50 + 48; ++x)
                if (image.getPixelAt (x, y).getBrightness() < 0.5f)
                    return true;
        return false;
    };
    for (const auto whiteIndex : { 0, 14, 35 })
        EXPECT_TRUE (hasDarkText (whiteIndex)) << whiteIndex;
    for (const auto whiteIndex : { 1, 13, 34 })
        EXPECT_FALSE (hasDarkText (whiteIndex)) << whiteIndex;

    // The sheen of black key 37 lies at y 2 to 4 in the modulator blue; a glowing key has none.
    const auto blueCast = [] (juce::Colour c) { return c.getBlue() - c.getRed(); };
    // Blue minus red tells the sheen from the nearly neutral body at y 20. The glow's tint makes
    // red the larger, so the difference turns negative.
    EXPECT_GT (blueCast (image.getPixelAt (50, 3)), 20);
    EXPECT_LT (blueCast (image.getPixelAt (50, 20)), 15);

    keyboard->glow[37] = 1.0f;
    EXPECT_LT (blueCast (editortest::renderToImage (*keyboard).getPixelAt (50, 3)), 0);
}

// The destructor sends the missing note-off, without which the note would stay on in the processor
// after the keyboard is gone.
TEST_F (KeyboardFixture, destroyingTheKeyboardReleasesTheHeldKey)
{
    press (75.0f, 80.0f);
    ASSERT_TRUE (processor.keyboardState.isNoteOn (1, 38));

    keyboard.reset();

    EXPECT_FALSE (processor.keyboardState.isNoteOn (1, 38));
    ASSERT_EQ (recorder.events.size(), 2u);
    expectEvent (recorder.events[1], false, 38);
}
