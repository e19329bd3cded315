/*
 * Drives a bend wheel and a mod wheel through their mouse handlers and then through their painted
 * image. The fixture gives both the same size and sends their change callbacks into one shared
 * list, so a test sees how often a value was reported as well as what it was. Heights count
 * downwards, so y = 0 stands for the highest value and the end of the travel for the lowest.
 */
#include <gtest/gtest.h>

#include "editor/Palette.h"
#include "editor/VelorinWheel.h"
#include "tests/editor/EditorTestSupport.h"

#include <vector>

using editortest::isOpaquely;

namespace
{
// The page's wheels: 36 wide and 120 high, so the travel is 104 units.
struct WheelFixture : ::testing::Test
{
    WheelFixture()
    {
        for (auto* wheel : { &bend, &mod })
        {
            wheel->setSize (36, 120);
            wheel->onChange = [this] (float v) { reported.push_back (v); };
        }
    }

    // x = 18 is the middle of the width, so only the height differs between gestures. Each helper
    // sends a single event, which lets a test leave out the press on purpose.
    static void press (VelorinWheel& wheel, float y) { wheel.mouseDown (editortest::mouseAt (wheel, { 18.0f, y })); }
    static void drag (VelorinWheel& wheel, float y) { wheel.mouseDrag (editortest::mouseAt (wheel, { 18.0f, y })); }
    static void release (VelorinWheel& wheel, float y) { wheel.mouseUp (editortest::mouseAt (wheel, { 18.0f, y })); }

    VelorinWheel bend { "BEND", true };
    VelorinWheel mod { "MOD", false };
    std::vector<float> reported;
};
} // namespace

TEST_F (WheelFixture, aPressSetsTheValueFromItsHeight)
{
    struct Case
    {
        bool isBend;
        float y, value;
    };
    // The position is 1 − y / 104, held between 0 and 1. The mod wheel takes it as its value, so
    // 26 gives 0.75; the bend wheel stretches it to 2 × position − 1, so the same height gives
    // 0.5.
    const Case cases[] = {
        { true, 52.0f, 0.0f },
        { true, 0.0f, 1.0f },
        { true, 104.0f, -1.0f },
        { true, 118.0f, -1.0f },
        { true, -30.0f, 1.0f },
        { true, 50.0f, 0.0f },   // inside the dead zone of 2.08 units around 52
        { true, 54.0f, 0.0f },
        { true, 49.5f, 1.0f - 99.0f / 104.0f }, // just outside: passes unscaled
        { true, 26.0f, 0.5f },
        { false, 26.0f, 0.75f },
        { false, 0.0f, 1.0f },
        { false, 104.0f, 0.0f },
        { false, 52.0f, 0.5f },
        { false, 200.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        auto& wheel = c.isBend ? bend : mod;
        // Both wheels append to this list, so it is emptied before each press for the count of one
        // to hold.
        reported.clear();
        press (wheel, c.y);
        EXPECT_NEAR (wheel.value, c.value, 1.0e-5f) << wheel.getName() << " y " << c.y;
        ASSERT_EQ (reported.size(), 1u);
        EXPECT_EQ (reported.front(), wheel.value);
        EXPECT_TRUE (wheel.dragging);
    }
}

TEST_F (WheelFixture, onlyTheBendWheelSpringsBackOnRelease)
{
    press (bend, 10.0f);
    release (bend, 10.0f);
    EXPECT_EQ (bend.value, 0.0f);
    EXPECT_FALSE (bend.dragging);
    // The press reports 1 − 20 / 104, about 0.81, and the release reports the return to zero.
    ASSERT_EQ (reported.size(), 2u);
    EXPECT_EQ (reported.back(), 0.0f);

    // Also when it already stands at the centre.
    press (bend, 52.0f);
    release (bend, 52.0f);
    ASSERT_EQ (reported.size(), 4u);
    EXPECT_EQ (reported.back(), 0.0f);

    reported.clear();
    press (mod, 26.0f);
    // A height of 90 would read as about 0.13, so the 0.75 checked next shows that the release
    // position is ignored.
    release (mod, 90.0f);
    EXPECT_FLOAT_EQ (mod.value, 0.75f);
    EXPECT_FALSE (mod.dragging);
    EXPECT_EQ (reported.size(), 1u);
}

TEST_F (WheelFixture, draggingOutsideClampsAndOnlyCountsWhileTheButtonIsDown)
{
    drag (mod, 26.0f); // no press yet
    EXPECT_TRUE (reported.empty());
    EXPECT_EQ (mod.value, 0.0f);

    press (bend, 60.0f);
    drag (bend, -400.0f);
    EXPECT_EQ (bend.value, 1.0f);
    drag (bend, 400.0f);
    EXPECT_EQ (bend.value, -1.0f);
    drag (bend, 400.0f); // reported again, even without a change
    // The press and the three drags report once each.
    EXPECT_EQ (reported.size(), 4u);
}

TEST_F (WheelFixture, anEmptyHandlerStillMovesTheWheel)
{
    mod.onChange = nullptr;
    press (mod, 26.0f);
    EXPECT_FLOAT_EQ (mod.value, 0.75f);
}

TEST_F (WheelFixture, namesAndTooltipsTellTheWheelsApart)
{
    EXPECT_EQ (bend.getName(), "bendWheel");
    EXPECT_EQ (bend.getTooltip(), "Pitch bend (drag, springs back)");
    EXPECT_EQ (mod.getName(), "modWheel");
    EXPECT_EQ (mod.getTooltip(), "Mod wheel (drag: vibrato + filter)");
}

TEST_F (WheelFixture, theThumbStandsAtTheValueWithTheLowestValueAtTheBottom)
{
    // Slot from y 2 to 102: the thumb's centre is 2 + 100 × (1 − position).
    struct Case
    {
        bool isBend;
        float value;
        int thumbY;
    };
    // A bend value becomes the position (value + 1) / 2 first: −0.5 gives 0.25 and so 2 + 75 = 77.
    // At the slot's ends the probe sits one unit inside, at 101 and 3.
    const Case cases[] = {
        { false, 0.75f, 27 },
        { false, 0.0f, 101 },
        { true, 0.0f, 52 },
        { true, 1.0f, 3 },
        { true, -0.5f, 77 },
    };

    for (const auto& c : cases)
    {
        auto& wheel = c.isBend ? bend : mod;
        // Setting the field directly leaves the mouse mapping out, so only the painting is tested.
        wheel.value = c.value;
        const auto image = editortest::renderToImage (wheel);
        EXPECT_TRUE (isOpaquely (image.getPixelAt (18, c.thumbY), Palette::accent)) << wheel.getName() << " " << c.value;
        // Probing five units to either side bounds the thumb's height. With the thumb at the top
        // one probe falls at y = −2, outside the image, where getPixelAt gives transparent black.
        EXPECT_FALSE (isOpaquely (image.getPixelAt (18, c.thumbY + 5), Palette::accent)) << wheel.getName() << " " << c.value;
        EXPECT_FALSE (isOpaquely (image.getPixelAt (18, c.thumbY - 5), Palette::accent)) << wheel.getName() << " " << c.value;
    }
}

TEST_F (WheelFixture, onlyTheBendWheelMarksItsCentre)
{
    // The centre row of the slot is y = 52; at x = 6 the ticks (from x = 7) leave
    // only the centre line, which runs from x = 5 to 31.
    for (auto* wheel : { &bend, &mod })
    {
        wheel->value = 1.0f; // thumb at the top, clear of the centre
        const auto image = editortest::renderToImage (*wheel);
        // Where the bend wheel shows its line, the mod wheel must show its plain fill at x = 6 and
        // the bare track at x = 18.
        const auto expected = wheel->isBend ? Palette::dimText : Palette::controlFill;
        EXPECT_TRUE (isOpaquely (image.getPixelAt (6, 52), expected)) << wheel->getName() << " "
                                                                      << image.getPixelAt (6, 52).toDisplayString (true);
        EXPECT_TRUE (isOpaquely (image.getPixelAt (18, 52), wheel->isBend ? Palette::dimText : Palette::track))
            << wheel->getName();
    }
}
