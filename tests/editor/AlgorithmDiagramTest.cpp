/*
 * Paints the algorithm diagram into an image and checks node centres, single pixels, recorded text
 * and the answers to clicks. Painting is also what places the nodes, so most tests call paintWith
 * before they read centres or click. A click reaches the fixture through onSelect, which stores
 * the operator's index in selected. The expected coordinates hold for the size that the fixture
 * sets.
 */
#include <gtest/gtest.h>

#include "editor/AlgorithmDiagram.h"
#include "editor/Palette.h"
#include "tests/editor/EditorTestSupport.h"

#include <optional>

using editortest::isOpaquely;
using editortest::looksLike;

namespace
{
constexpr int allOutputs = 0;
constexpr int fourOperatorChain = 1;
constexpr int threeIntoOne = 6;

struct DiagramFixture : ::testing::Test
{
    DiagramFixture()
    {
        // The page gives the diagram the same size, and the coordinates in the tests depend on it.
        diagram.setSize (684, 216);
        diagram.onSelect = [this] (int op) { selected = op; };
    }

    juce::Image paintWith (int algorithm, int selectedOperator = 0)
    {
        diagram.algorithm = algorithm;
        diagram.selectedOperator = selectedOperator;
        return editortest::renderToImage (diagram);
    }

    // The earlier result is cleared first, so an empty return means that this click did not call
    // the handler.
    std::optional<int> clickAt (float x, float y)
    {
        selected.reset();
        diagram.mouseDown (editortest::mouseAt (diagram, { x, y }));
        return selected;
    }

    AlgorithmDiagram diagram;
    std::optional<int> selected;
};

// Compares within a few float steps and names the operator from 1, as the diagram's labels do.
void expectCentres (const AlgorithmDiagram& diagram, const std::array<juce::Point<float>, 4>& expected)
{
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_FLOAT_EQ (diagram.nodes[i].x, expected[i].x) << "Op " << i + 1;
        EXPECT_FLOAT_EQ (diagram.nodes[i].y, expected[i].y) << "Op " << i + 1;
    }
}
} // namespace

TEST_F (DiagramFixture, fourOutputOperatorsStandInOneRowAboveTheBusAndTheOutBox)
{
    const auto image = paintWith (allOutputs);
    // The centres stand 147 apart and lie evenly about x 342, half the width.
    expectCentres (diagram, { { { 121.5f, 95.0f }, { 268.5f, 95.0f }, { 415.5f, 95.0f }, { 562.5f, 95.0f } } });

    // Stubs from 113 to 123 under every node, the bus at 123, the stub to 129 at
    // x = 342 and the box (319, 129, 46, 18) under it.
    for (const auto x : { 121, 268, 415, 562 })
        EXPECT_TRUE (isOpaquely (image.getPixelAt (x, 121), Palette::diagramEdge)) << x;
    EXPECT_TRUE (looksLike (image.getPixelAt (200, 123), Palette::diagramEdge));
    EXPECT_TRUE (looksLike (image.getPixelAt (500, 122), Palette::diagramEdge));
    // At x 200, between two stubs, the rows above and below the bus must be empty. Pixel 600 lies
    // right of the last stub and shows that the bus ends there.
    EXPECT_EQ (image.getPixelAt (200, 118).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (200, 127).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (600, 123).getAlpha(), 0);
    EXPECT_TRUE (looksLike (image.getPixelAt (341, 126), Palette::diagramEdge));
    EXPECT_TRUE (isOpaquely (image.getPixelAt (322, 138), Palette::outBoxFill));
    EXPECT_TRUE (looksLike (image.getPixelAt (318, 138), Palette::outBoxOutline));
    EXPECT_EQ (image.getPixelAt (317, 138).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (322, 149).getAlpha(), 0);

    // Every node is an output operator, drawn in the output colour.
    for (const auto x : { 121, 268, 415, 562 })
        EXPECT_TRUE (isOpaquely (image.getPixelAt (x, 81), Palette::outputOperator)) << x;
}

TEST_F (DiagramFixture, aChainStacksFourRowsWithOneStubAndNoBusLine)
{
    const auto image = paintWith (fourOperatorChain, 3);
    // The rows are 44.5 apart, with Op 4 on top and Op 1, the output, at the bottom.
    expectCentres (diagram, { { { 342.0f, 161.75f }, { 342.0f, 117.25f }, { 342.0f, 72.75f }, { 342.0f, 28.25f } } });

    EXPECT_TRUE (looksLike (image.getPixelAt (341, 186), Palette::diagramEdge));
    EXPECT_TRUE (isOpaquely (image.getPixelAt (322, 205), Palette::outBoxFill));
    // Both empty pixels lie beside the single stub, where a bus line or a box placed too high
    // would show.
    EXPECT_EQ (image.getPixelAt (322, 193).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (300, 189).getAlpha(), 0);

    // The deepest modulator on top is a modulator, the bottom node the output.
    EXPECT_TRUE (isOpaquely (image.getPixelAt (342, 14), Palette::modulator));
    EXPECT_TRUE (isOpaquely (image.getPixelAt (342, 148), Palette::outputOperator));
}

TEST_F (DiagramFixture, threeModulatorsOfOneOperatorShareTheTopRowWithArrowsDown)
{
    // Op 4 is selected to keep the halo away from Op 1, where it would cover the pixel at y 119
    // that has to be empty.
    const auto image = paintWith (threeIntoOne, 3);
    expectCentres (diagram, { { { 342.0f, 139.5f }, { 146.0f, 50.5f }, { 342.0f, 50.5f }, { 538.0f, 50.5f } } });

    // Op 3 sits straight above Op 1: its line runs from y 70.5 to the arrow tip
    // at 117.5; the head spans 110.5 to 117.5.
    EXPECT_TRUE (looksLike (image.getPixelAt (342, 90), Palette::diagramEdge));
    EXPECT_TRUE (looksLike (image.getPixelAt (342, 114), Palette::diagramEdge));
    // Four units right of the line the pixel is already outside the arrow head, which limits the
    // head's width at this height.
    EXPECT_EQ (image.getPixelAt (346, 114).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (342, 119).getAlpha(), 0);

    // The diagonal from Op 2 passes through the midpoint between the centres.
    EXPECT_TRUE (looksLike (image.getPixelAt (244, 95), Palette::diagramEdge));
}

TEST_F (DiagramFixture, haloAndRingFollowTheSelectedOperatorOnly)
{
    // Index 0 is also the fixture's default, so the second round with 2 proves that the marking
    // moves.
    for (const auto selectedOperator : { 0, 2 })
    {
        const auto image = paintWith (allOutputs, selectedOperator);
        for (int op = 0; op < 4; ++op)
        {
            const auto centre = diagram.nodes[static_cast<size_t> (op)];
            const auto y = static_cast<int> (centre.y);
            // At 21 units from the centre there is just the halo, at 18 the ring, so each is
            // sampled without the other.
            const auto haloPixel = image.getPixelAt (static_cast<int> (std::floor (centre.x + 21.0f)), y);
            const auto ringPixel = image.getPixelAt (static_cast<int> (std::floor (centre.x + 18.0f)), y);

            if (op == selectedOperator)
            {
                EXPECT_TRUE (looksLike (haloPixel, Palette::accent)) << op;
                // An alpha of 51 is one fifth of 255; the tolerance of 3 allows for rounding in
                // the drawing.
                EXPECT_NEAR (haloPixel.getAlpha(), 51, 3) << op;
                EXPECT_TRUE (isOpaquely (ringPixel, Palette::highlight)) << op;
            }
            else
            {
                EXPECT_EQ (haloPixel.getAlpha(), 0) << op;
            }
        }
    }
}

TEST_F (DiagramFixture, labelsLegendAndOutTextUseTheirFontsAndColours)
{
    // Op 1 is the output of the chain, Op 2 to Op 4 modulators.
    diagram.algorithm = fourOperatorChain;
    juce::Image image (juce::Image::ARGB, 684, 216, true);
    // The context records the glyphs with font and colour, which pixels alone could not tell
    // reliably.
    editortest::RecordingContext context (image);
    {
        juce::Graphics g (context);
        diagram.paint (g);
    }

    struct TextStyle
    {
        juce::Colour colour;
        float height;
        bool bold;
        int minimumGlyphs;
    };
    // Each text is found by its colour, so the four colours must differ. The counts are minimums
    // without spaces: "Op 1" has 3 visible glyphs and the three modulator labels have 9.
    const TextStyle styles[] {
        { Palette::valueText, 11.0f, true, 3 },       // OUT
        { Palette::background, 12.0f, true, 3 },      // Op 1 on the output node
        { juce::Colours::white, 12.0f, true, 9 },     // Op 2 to Op 4
        { Palette::dimText, 11.0f, false, 30 },       // the legend
    };
    for (const auto& style : styles)
    {
        int glyphs = 0;
        for (const auto& glyph : context.glyphs)
        {
            if (glyph.colour != style.colour)
                continue;
            ++glyphs;
            EXPECT_FLOAT_EQ (glyph.font.getHeight(), style.height) << style.colour.toDisplayString (true);
            EXPECT_EQ (glyph.font.isBold(), style.bold) << style.colour.toDisplayString (true);
        }
        // Without this count a text that is missing or drawn in another colour would pass, because
        // the loop would have nothing to compare.
        EXPECT_GE (glyphs, style.minimumGlyphs) << style.colour.toDisplayString (true);
    }
}

TEST_F (DiagramFixture, aClickSelectsTheNodeWithinTwentyTwoUnits)
{
    paintWith (allOutputs);

    EXPECT_EQ (clickAt (121.5f, 95.0f), 0);
    // The limit itself still hits: 121.5 + 22 is 143.5, while 143.6 misses. The later cases test
    // the same limit to the left and below.
    EXPECT_EQ (clickAt (143.5f, 95.0f), 0);
    EXPECT_EQ (clickAt (121.5f, 73.0f), 0);
    EXPECT_EQ (clickAt (143.6f, 95.0f), std::nullopt);
    EXPECT_EQ (clickAt (268.5f - 22.0f, 95.0f), 1);
    EXPECT_EQ (clickAt (562.5f, 117.0f), 3);
    EXPECT_EQ (clickAt (562.5f, 117.1f), std::nullopt);
    // Halfway between the two middle nodes, 73.5 units from both.
    EXPECT_EQ (clickAt (342.0f, 95.0f), std::nullopt);

    // The page, not the diagram, moves the selection.
    EXPECT_EQ (diagram.selectedOperator, 0);
}

TEST_F (DiagramFixture, beforeTheFirstPaintOnlyTheTopLeftCornerHitsOperatorOne)
{
    // Before a paint the nodes respond as if centred on the origin, and the first one wins. The
    // point (15, 15) is about 21.2 units away and hits; (16, 16) is about 22.6 away and misses.
    EXPECT_EQ (clickAt (0.0f, 0.0f), 0);
    EXPECT_EQ (clickAt (15.0f, 15.0f), 0);
    EXPECT_EQ (clickAt (16.0f, 16.0f), std::nullopt);
    EXPECT_EQ (clickAt (121.5f, 95.0f), std::nullopt);
}

TEST_F (DiagramFixture, aClickWithoutHandlerChangesNothing)
{
    paintWith (threeIntoOne, 1);
    diagram.onSelect = nullptr;
    // The click lands on Op 1 while Op 2 is selected, so a diagram that changed its own selection
    // would be noticed.
    diagram.mouseDown (editortest::mouseAt (diagram, { 342.0f, 139.5f }));
    EXPECT_EQ (diagram.selectedOperator, 1);
}
