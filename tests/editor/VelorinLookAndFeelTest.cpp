/*
 * Calls the look and feel's drawing methods on blank images or a recording context, with no window
 * involved. Shapes are judged by pixels picked clear of corners and neighbouring parts, or by
 * searching a region for a colour. Text is judged by the font and colour of the recorded glyphs,
 * because smoothed letter edges blend with what lies behind them. Expected colours come mostly
 * from Palette, so they move with it, while the accent and its translucent forms are written out
 * as numbers.
 */
#include <gtest/gtest.h>

#include "editor/Palette.h"
#include "editor/VelorinLookAndFeel.h"
#include "tests/editor/EditorTestSupport.h"

using editortest::isOpaquely;
using editortest::looksLike;

namespace
{
// The accent with alpha 0x26, which is 38 of 255 or about 15 percent.
const juce::Colour accentWash { 0x26e8a33du };

struct LookAndFeelFixture : ::testing::Test
{
    VelorinLookAndFeel lookAndFeel;
};

juce::Image blankImage (int width, int height)
{
    // The last argument clears the image, so a pixel that nothing painted has alpha 0 and cannot
    // pass for a drawn one.
    return { juce::Image::ARGB, width, height, true };
}

// Colours of the glyphs that drawButtonText lays down for the button.
std::vector<editortest::RecordingContext::Glyph> buttonTextGlyphs (VelorinLookAndFeel& lookAndFeel, juce::TextButton& button)
{
    // The image only gives the context a surface. What counts is the glyph list, returned by value
    // because the context ends with this function.
    auto image = blankImage (button.getWidth(), button.getHeight());
    editortest::RecordingContext context (image);
    juce::Graphics g (context);
    lookAndFeel.drawButtonText (g, button, false, false);
    return context.glyphs;
}

// The predicate limits the search to one region, so the same colour elsewhere in the drawing does
// not count. One matching pixel is enough.
bool hasPixelLike (const juce::Image& image, juce::Colour colour, std::function<bool (int, int)> where)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (where (x, y) && looksLike (image.getPixelAt (x, y), colour))
                return true;
    return false;
}
} // namespace

// length counts characters, not bytes: the filled star is the single character U+2605, stored as
// the three bytes compared at the end.
TEST (Palette, outputOperatorAndHighlightAreTheAccentAndTheStarsAreSingleCharacters)
{
    EXPECT_EQ (Palette::outputOperator, Palette::accent);
    EXPECT_EQ (Palette::highlight, Palette::accent);
    EXPECT_EQ (Palette::accent.getARGB(), 0xffe8a33du);

    ASSERT_EQ (starFilled.length(), 1);
    ASSERT_EQ (starEmpty.length(), 1);
    EXPECT_EQ (starFilled[0], static_cast<juce::juce_wchar> (0x2605));
    EXPECT_EQ (starEmpty[0], static_cast<juce::juce_wchar> (0x2606));
    EXPECT_STREQ (starFilled.toRawUTF8(), "\xe2\x98\x85");
}

// Asks the look and feel itself, whose table answers when a widget has no colour of its own. The
// text box highlight is the accent with alpha 0x40, about 25 percent, and so stronger than the
// menu's wash.
TEST_F (LookAndFeelFixture, widgetsFindTheEditorsColoursInTheTable)
{
    const std::pair<int, juce::Colour> table[] {
        { juce::Slider::textBoxTextColourId, Palette::valueText },
        { juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack },
        { juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack },
        { juce::Slider::textBoxHighlightColourId, juce::Colour (0x40e8a33du) },
        { juce::TextButton::textColourOffId, Palette::text },
        { juce::TextButton::textColourOnId, Palette::accent },
        { juce::ComboBox::textColourId, Palette::text },
        { juce::ComboBox::backgroundColourId, Palette::controlFill },
        { juce::ComboBox::outlineColourId, Palette::outline },
        { juce::ComboBox::arrowColourId, Palette::dimText },
        { juce::ComboBox::buttonColourId, Palette::controlFill },
        { juce::PopupMenu::backgroundColourId, Palette::recessedFill },
        { juce::PopupMenu::textColourId, Palette::text },
        { juce::PopupMenu::highlightedBackgroundColourId, accentWash },
        { juce::PopupMenu::highlightedTextColourId, Palette::brightText },
    };
    for (const auto& [id, colour] : table)
        EXPECT_EQ (lookAndFeel.findColour (id), colour) << std::hex << id;

    // Everything else keeps the framework's V4 scheme.
    const juce::LookAndFeel_V4 framework;
    EXPECT_EQ (lookAndFeel.findColour (juce::Label::textColourId), framework.findColour (juce::Label::textColourId));
    EXPECT_EQ (lookAndFeel.findColour (juce::AlertWindow::backgroundColourId),
               framework.findColour (juce::AlertWindow::backgroundColourId));
}

TEST_F (LookAndFeelFixture, fontsAreFixedWhateverTheWidgetHolds)
{
    juce::Label label;
    label.setFont (juce::Font (44.0f, juce::Font::bold));
    const auto labelFont = lookAndFeel.getLabelFont (label);
    EXPECT_FLOAT_EQ (labelFont.getHeight(), 11.0f);
    EXPECT_EQ (labelFont.getStyleFlags(), juce::Font::plain);

    // The component name picks the font: favoriteButton gets 16, another name gets 12. The
    // button's height plays no part, as the three sizes show.
    juce::TextButton favorite ("favoriteButton");
    juce::TextButton other ("saveButton");
    for (const auto height : { 8, 24, 60 })
    {
        EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (favorite, height).getHeight(), 16.0f) << height;
        EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (other, height).getHeight(), 12.0f) << height;
        EXPECT_EQ (lookAndFeel.getTextButtonFont (other, height).getStyleFlags(), juce::Font::plain);
    }

    juce::ComboBox box;
    EXPECT_FLOAT_EQ (lookAndFeel.getComboBoxFont (box).getHeight(), 12.0f);
    EXPECT_EQ (lookAndFeel.getComboBoxFont (box).getStyleFlags(), juce::Font::plain);
    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 12.0f);
    EXPECT_EQ (lookAndFeel.getPopupMenuFont().getStyleFlags(), juce::Font::plain);
}

TEST_F (LookAndFeelFixture, aLabelWithABigBoldFontIsDrawnAtElevenPlain)
{
    juce::Label label ("title", "VELORIN");
    label.setFont (juce::Font (44.0f, juce::Font::bold));
    label.setBounds (0, 0, 300, 60);
    label.setLookAndFeel (&lookAndFeel);

    auto image = blankImage (300, 60);
    editortest::RecordingContext context (image);
    juce::Graphics g (context);
    label.paintEntireComponent (g, false);
    // Detached before the assertions, so that an early return cannot leave the label attached.
    label.setLookAndFeel (nullptr);

    ASSERT_FALSE (context.glyphs.empty());
    for (const auto& glyph : context.glyphs)
    {
        EXPECT_FLOAT_EQ (glyph.font.getHeight(), 11.0f);
        EXPECT_FALSE (glyph.font.isBold());
    }
}

// The cases fix an order of precedence: disabled beats toggled, toggled beats pressed, and pressed
// beats highlighted. The fifth row sets the last three together and gets the toggled colours; the
// sixth only disables the button as well and gets the recessed ones.
TEST_F (LookAndFeelFixture, buttonBodyColoursFollowTheState)
{
    struct Case
    {
        bool enabled, toggled, highlighted, down;
        juce::Colour fill, edge;
    };
    const Case cases[] = {
        { true, false, false, false, Palette::controlFill, Palette::outline },
        { true, false, true, false, Palette::buttonOver, Palette::outline },
        { true, false, false, true, Palette::buttonDown, Palette::outline },
        { true, false, true, true, Palette::buttonDown, Palette::outline },
        { true, true, true, true, accentWash, Palette::accent },
        { false, true, true, true, Palette::recessedFill, Palette::mutedOutline },
        { false, false, false, false, Palette::recessedFill, Palette::mutedOutline },
    };

    for (const auto& c : cases)
    {
        juce::TextButton button ("button");
        button.setBounds (0, 0, 80, 24);
        button.setEnabled (c.enabled);
        button.setToggleState (c.toggled, juce::dontSendNotification);

        auto image = blankImage (80, 24);
        {
            // The scope ends the Graphics before a pixel is read, so any drawing held back is
            // finished by then.
            juce::Graphics g (image);
            // Red is passed as the background colour but expected nowhere, so the fill has to come
            // from the button's state.
            lookAndFeel.drawButtonBackground (g, button, juce::Colours::red, c.highlighted, c.down);
        }

        const auto where = ::testing::Message() << "enabled " << c.enabled << " toggled " << c.toggled
                                                << " highlighted " << c.highlighted << " down " << c.down;
        const auto centre = image.getPixelAt (40, 12);
        EXPECT_TRUE (looksLike (centre, c.fill, 4)) << where << " centre " << centre.toDisplayString (true);
        // Alpha matters most for the toggled case, where the wash has 38 of 255 and a solid fill
        // must not pass.
        EXPECT_NEAR (centre.getAlpha(), c.fill.getAlpha(), 3) << where;
        EXPECT_TRUE (isOpaquely (image.getPixelAt (40, 0), c.edge, 4)) << where << " edge " << image.getPixelAt (40, 0).toDisplayString (true);
    }
}

// The steps build on each other: the button's own colour replaces the table's, the toggled accent
// overrides that off colour, and disabling overrides the toggle.
TEST_F (LookAndFeelFixture, buttonTextColourFollowsTheStateAndTheButtonsOwnColour)
{
    juce::Component parent;
    parent.setLookAndFeel (&lookAndFeel);
    parent.setColour (juce::TextButton::textColourOffId, juce::Colours::red);

    juce::TextButton button ("button");
    button.setButtonText ("Save");
    button.setBounds (0, 0, 80, 24);
    parent.addAndMakeVisible (button);

    const auto textColour = [&] {
        const auto glyphs = buttonTextGlyphs (lookAndFeel, button);
        // Without glyphs this gives the transparent default colour, which equals none of the
        // expected ones, so missing text fails the check.
        return glyphs.empty() ? juce::Colour() : glyphs.front().colour;
    };

    // The parent's colour is never consulted: the look and feel's own table answers.
    EXPECT_EQ (textColour(), Palette::text);

    button.setColour (juce::TextButton::textColourOffId, juce::Colours::cyan);
    EXPECT_EQ (textColour(), juce::Colours::cyan);

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (textColour(), Palette::accent);

    button.setEnabled (false);
    EXPECT_EQ (textColour(), Palette::dimText.withAlpha (0.6f));

    button.setName ("favoriteButton");
    button.setButtonText (juce::String::fromUTF8 ("\xe2\x98\x86"));
    const auto glyphs = buttonTextGlyphs (lookAndFeel, button);
    for (const auto& glyph : glyphs)
        EXPECT_FLOAT_EQ (glyph.font.getHeight(), 16.0f);

    parent.setLookAndFeel (nullptr);
}

// A proportion of 0.001 still draws no value arc. At 1 the arc must hide the track completely,
// without track colour showing at its edges, and a disabled knob shows no accent even then.
TEST_F (LookAndFeelFixture, knobValueArcAppearsOnlyAboveTheMinimumAndCoversTheTrackAtFull)
{
    constexpr int size = 60;
    constexpr float startAngle = -2.4f;
    constexpr float endAngle = 2.4f;
    constexpr float centre = size / 2.0f;

    const auto draw = [&] (float proportion, bool enabled) {
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        slider.setEnabled (enabled);
        auto image = blankImage (size, size);
        juce::Graphics g (image);
        lookAndFeel.drawRotarySlider (g, 0, 0, size, size, proportion, startAngle, endAngle, slider);
        return image;
    };

    // Only the ring outside the knob body holds the arcs.
    const auto onRing = [&] (int x, int y) {
        // Adding 0.5 measures from the pixel's centre. The body's radius is 18, so a limit of 20
        // leaves out the body and the pointer on it: pixel (55, 30) is about 25.5 away and counts,
        // (45, 30) is about 15.5 away and does not.
        return std::hypot (static_cast<float> (x) + 0.5f - centre, static_cast<float> (y) + 0.5f - centre) > 20.0f;
    };

    for (const auto proportion : { 0.0f, 0.0005f, 0.001f })
    {
        const auto image = draw (proportion, true);
        EXPECT_FALSE (hasPixelLike (image, Palette::accent, onRing)) << proportion;
        EXPECT_TRUE (hasPixelLike (image, Palette::track, onRing)) << proportion;
    }

    const auto half = draw (0.5f, true);
    EXPECT_TRUE (hasPixelLike (half, Palette::accent, onRing));
    EXPECT_TRUE (hasPixelLike (half, Palette::track, onRing));

    const auto full = draw (1.0f, true);
    EXPECT_TRUE (hasPixelLike (full, Palette::accent, onRing));
    EXPECT_FALSE (hasPixelLike (full, Palette::track, onRing));

    EXPECT_FALSE (hasPixelLike (draw (1.0f, false), Palette::accent, onRing));
}

TEST_F (LookAndFeelFixture, theKnobPointerTurnsClockwiseFromTheStartAngle)
{
    // A 60-unit knob: body radius 18, pointer 14 long from the centre (30, 30).
    constexpr float startAngle = -2.4f;
    constexpr float endAngle = 2.4f;
    for (const auto proportion : { 0.0f, 0.25f, 0.5f, 1.0f })
    {
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        auto image = blankImage (60, 60);
        {
            juce::Graphics g (image);
            lookAndFeel.drawRotarySlider (g, 0, 0, 60, 60, proportion, startAngle, endAngle, slider);
        }
        // The angle runs clockwise from straight up, so x takes the sine and y the negative
        // cosine. At 0.5 it is 0 and the sample 10 units out is pixel (30, 20); at 0.25 it is
        // -1.2, which gives pixel (20, 26), to the upper left.
        const auto angle = startAngle + proportion * (endAngle - startAngle);
        const auto along = [&] (float distance)
        {
            return image.getPixelAt ((int) std::floor (30.0f + std::sin (angle) * distance),
                                     (int) std::floor (30.0f - std::cos (angle) * distance));
        };
        // Ten units out lies well within the pointer's 14. The sample on the other side rules out
        // a line drawn right across the knob.
        EXPECT_TRUE (isOpaquely (along (10.0f), Palette::knobPointer, 30)) << proportion << " " << along (10.0f).toDisplayString (true);
        // Opposite the pointer lies only the body's gradient.
        EXPECT_FALSE (looksLike (along (-10.0f), Palette::knobPointer, 30)) << proportion;
    }
}

// The disabled arrow is expected halfway between the recessed fill and the dim text colour, while
// the outline is the same in both rounds.
TEST_F (LookAndFeelFixture, aDisabledComboBoxKeepsItsOutlineAndDimsFillAndArrow)
{
    for (const auto enabled : { true, false })
    {
        juce::ComboBox box;
        box.setBounds (0, 0, 100, 24);
        box.setEnabled (enabled);

        auto image = blankImage (100, 24);
        {
            juce::Graphics g (image);
            lookAndFeel.drawComboBox (g, 100, 24, false, 76, 0, 24, 24, box);
        }

        const auto fill = enabled ? Palette::controlFill : Palette::recessedFill;
        const auto arrow = enabled ? Palette::dimText : fill.interpolatedWith (Palette::dimText, 0.5f);
        EXPECT_TRUE (isOpaquely (image.getPixelAt (40, 12), fill)) << enabled;
        EXPECT_TRUE (isOpaquely (image.getPixelAt (40, 0), Palette::outline)) << enabled;
        // The button area covers x 76 to 99 with its middle at (88, 12); this pixel lies just
        // beside that, on the arrow.
        EXPECT_TRUE (isOpaquely (image.getPixelAt (86, 11), arrow, 4)) << enabled << " " << image.getPixelAt (86, 11).toDisplayString (true);
    }
}

// The outline is expected in the outermost row and column, the fill in the middle.
TEST_F (LookAndFeelFixture, popupMenuBackgroundIsRecessedWithAnOutline)
{
    auto image = blankImage (120, 80);
    {
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuBackground (g, 120, 80);
    }
    EXPECT_TRUE (isOpaquely (image.getPixelAt (60, 40), Palette::recessedFill));
    EXPECT_TRUE (isOpaquely (image.getPixelAt (60, 0), Palette::outline));
    EXPECT_TRUE (isOpaquely (image.getPixelAt (0, 40), Palette::outline));
}

// Neither the button nor the box is given bounds, so both are 0 by 0. The 4 by 4 image leaves room
// for a stray outline to land, so a stroke around an empty area would be noticed.
TEST_F (LookAndFeelFixture, zeroSizedWidgetsDrawNothing)
{
    juce::TextButton button ("button");
    juce::ComboBox box;
    auto image = blankImage (4, 4);
    {
        juce::Graphics g (image);
        lookAndFeel.drawButtonBackground (g, button, Palette::controlFill, true, true);
        lookAndFeel.drawComboBox (g, 0, 0, false, 0, 0, 0, 0, box);
        lookAndFeel.drawPopupMenuBackground (g, 0, 0);
    }

    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
}
