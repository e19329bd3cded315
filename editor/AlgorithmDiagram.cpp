/*
 * Lays out an algorithm's four operators in rows by their distance from the output and draws them
 * with arrows, an output bus and a legend. Painting starts by recomputing the node centres from
 * the routing table and the current size, and everything drawn afterwards reads those centres. A
 * click is tested against the same stored centres, so it matches what was last painted. The click
 * is only reported; changing the selection is left to whoever receives it.
 */
#include "editor/AlgorithmDiagram.h"

#include "editor/Palette.h"
#include "processor/AlgorithmRouting.h"

#include <algorithm>

namespace
{
constexpr int numOperators = 4;
constexpr float nodeRadius = 18.0f;
constexpr float haloRadius = 24.0f;
// A little wider than the drawn node of 18, so a click just outside its edge still counts.
constexpr float hitRadius = 22.0f;
constexpr float topMargin = 6.0f;
constexpr float bottomReserve = 32.0f;
constexpr float sideMargin = 48.0f;
// Both gaps run from a node's centre, so with a radius of 18 a line starts 2 outside the modulator
// and its tip stops 4 short of the target.
constexpr float edgeStartGap = 20.0f;
constexpr float edgeEndGap = 22.0f;
constexpr float arrowLength = 7.0f;
constexpr float arrowHalfWidth = 2.5f;
constexpr float lineThickness = 1.5f;
// The OUT box ends 18 + 10 + 6 + 18 = 52 below an output node's centre. Half the bottom row plus
// bottomReserve has to hold that and the legend's 14, so rows of at least 68 keep the two apart.
constexpr float busDrop = 10.0f;
constexpr float boxStub = 6.0f;
constexpr float boxWidth = 46.0f;
constexpr float boxHeight = 18.0f;
constexpr float boxCorner = 4.0f;
constexpr float legendHeight = 14.0f;

// An algorithm number outside the table is drawn as the nearest valid one instead of reading past
// its end.
const AlgorithmRow& routingOf (int algorithm)
{
    return algorithmRouting[static_cast<size_t> (std::clamp (algorithm, 0, numAlgorithms - 1))];
}

// A negative entry means the operator modulates no other and goes to the output.
bool feedsOutput (const AlgorithmRow& row, int op)
{
    return row[static_cast<size_t> (op)] < 0;
}

juce::Font boldFont (float height)
{
    return juce::Font (height, juce::Font::bold);
}
} // namespace

AlgorithmDiagram::AlgorithmDiagram()
{
    setInterceptsMouseClicks (true, false);
}

AlgorithmDiagram::~AlgorithmDiagram() = default;

void AlgorithmDiagram::layoutNodes()
{
    const auto& row = routingOf (algorithm);

    // Every entry names a lower operator, so a target's depth is known first.
    std::array<int, numOperators> depth {};
    // An output operator has depth 0 and a modulator is one deeper than its target. The row { -1,
    // 0, 1, 2 } gives depths 0, 1, 2, 3 and so four rows of one node.
    for (int i = 0; i < numOperators; ++i)
    {
        const auto target = row[static_cast<size_t> (i)];
        depth[static_cast<size_t> (i)] = target < 0 ? 0 : depth[static_cast<size_t> (target)] + 1;
    }

    const auto maxDepth = std::max (0, *std::max_element (depth.begin(), depth.end()));
    const auto rows = maxDepth + 1;
    const auto width = static_cast<float> (getWidth());
    const auto rowHeight = (static_cast<float> (getHeight()) - topMargin - bottomReserve) / static_cast<float> (rows);

    // Row 0 is at the top and holds the deepest modulators; the output operators come last, next
    // to the bus.
    for (int j = 0; j < rows; ++j)
    {
        const auto rowDepth = maxDepth - j;
        // Not zero for any row: a node at some depth has a target one level below it, so each
        // level down to 0 is occupied. The division by inRow depends on this.
        const auto inRow = static_cast<int> (std::count (depth.begin(), depth.end(), rowDepth));
        int place = 0;

        for (int i = 0; i < numOperators; ++i)
        {
            if (depth[static_cast<size_t> (i)] != rowDepth)
                continue;

            // Nodes sit in the middle of equal shares of the width between the margins. With a
            // width of 396, 300 remain, so two nodes land at x = 123 and 273.
            const auto x = (static_cast<float> (place) + 0.5f) * (width - 2.0f * sideMargin) / static_cast<float> (inRow) + sideMargin;
            const auto y = (static_cast<float> (j) + 0.5f) * rowHeight + topMargin;
            nodes[static_cast<size_t> (i)] = { x, y };
            ++place;
        }
    }
}

void AlgorithmDiagram::paint (juce::Graphics& g)
{
    // Has to come first, so that the centres fit the present algorithm and size both for the
    // drawing below and for later clicks.
    layoutNodes();
    const auto& row = routingOf (algorithm);

    // Edges: one arrow from every modulator to the operator it modulates.
    g.setColour (Palette::diagramEdge);
    for (int i = 0; i < numOperators; ++i)
    {
        const auto target = row[static_cast<size_t> (i)];
        if (target < 0)
            continue;

        const auto from = nodes[static_cast<size_t> (i)];
        const auto to = nodes[static_cast<size_t> (target)];
        const auto length = from.getDistanceFrom (to);
        // Nodes this close give no usable direction, and a length of zero would make the division
        // below meaningless.
        if (length < 1.0f)
            continue;

        // u points along the edge and n across it. From (100, 50) to (100, 150) the line runs from
        // y = 70 to 128, and the arrow head has its base at y = 121 with corners at x = 97.5 and
        // 102.5.
        const auto u = (to - from) / length;
        const juce::Point<float> n { -u.y, u.x };
        const auto tip = to - u * edgeEndGap;
        g.drawLine ({ from + u * edgeStartGap, tip }, lineThickness);

        const auto base = tip - u * arrowLength;
        juce::Path head;
        head.addTriangle (tip, base + n * arrowHalfWidth, base - n * arrowHalfWidth);
        g.fillPath (head);
    }

    // Output bus from the output operators down to the OUT box.
    auto minX = 1.0e9f;
    // The limits start reversed, so the first output operator replaces both. Were there none, maxX
    // would stay below minX and the bus would be skipped.
    auto maxX = -1.0e9f;
    auto busTop = 0.0f;
    for (int i = 0; i < numOperators; ++i)
    {
        if (! feedsOutput (row, i))
            continue;
        const auto centre = nodes[static_cast<size_t> (i)];
        minX = std::min (minX, centre.x);
        maxX = std::max (maxX, centre.x);
        // Output operators all have depth 0 and share a row, so it doesn't matter which of them
        // sets this last.
        busTop = centre.y + nodeRadius;
    }

    // The margin of 1 lets a single output operator through, where minX equals maxX. It still gets
    // its drop line and box, but no crossbar.
    if (maxX > minX - 1.0f)
    {
        g.setColour (Palette::diagramEdge);
        const auto busY = busTop + busDrop;
        for (int i = 0; i < numOperators; ++i)
            if (feedsOutput (row, i))
                g.drawLine (nodes[static_cast<size_t> (i)].x, busTop, nodes[static_cast<size_t> (i)].x, busY, lineThickness);

        if (maxX > minX)
            g.drawLine (minX, busY, maxX, busY, lineThickness);

        const auto mid = (minX + maxX) * 0.5f;
        g.drawLine (mid, busY, mid, busY + boxStub, lineThickness);

        const juce::Rectangle<float> box { mid - boxWidth / 2.0f, busY + boxStub, boxWidth, boxHeight };
        g.setColour (Palette::outBoxFill);
        g.fillRoundedRectangle (box, boxCorner);
        g.setColour (Palette::outBoxOutline);
        g.drawRoundedRectangle (box, boxCorner, 1.0f);
        g.setColour (Palette::valueText);
        g.setFont (boldFont (11.0f));
        g.drawText ("OUT", box, juce::Justification::centred, true);
    }

    // Nodes, with the halo and ring on the selected operator.
    for (int j = 0; j < numOperators; ++j)
    {
        const auto centre = nodes[static_cast<size_t> (j)];
        const auto isOutput = feedsOutput (row, j);
        const auto selected = j == selectedOperator;
        const auto node = juce::Rectangle<float> (2.0f * nodeRadius, 2.0f * nodeRadius).withCentre (centre);

        // The halo goes down before the node, which leaves a band 6 wide around it; the ring comes
        // after the node so that it stays visible on top.
        if (selected)
        {
            g.setColour (Palette::accent.withAlpha (0.2f));
            g.fillEllipse (juce::Rectangle<float> (2.0f * haloRadius, 2.0f * haloRadius).withCentre (centre));
        }

        g.setColour (isOutput ? Palette::outputOperator : Palette::modulator);
        g.fillEllipse (node);

        if (selected)
        {
            g.setColour (Palette::highlight);
            g.drawEllipse (node, 2.5f);
        }

        g.setColour (isOutput ? Palette::background : juce::Colours::white);
        g.setFont (boldFont (12.0f));
        // Operators are labelled from 1, while the index used everywhere else starts at 0.
        g.drawText ("Op " + juce::String (j + 1), juce::Rectangle<float> (centre.x - 18.0f, centre.y - 10.0f, 36.0f, 20.0f),
                    juce::Justification::centred, true);
    }

    // Legend along the bottom edge.
    const auto y0 = getHeight() - static_cast<int> (legendHeight);
    const auto legendRow = static_cast<int> (legendHeight);
    g.setFont (juce::Font (11.0f, juce::Font::plain));

    g.setColour (Palette::outputOperator);
    g.fillEllipse (12.0f, static_cast<float> (y0 + 2), 10.0f, 10.0f);
    g.setColour (Palette::dimText);
    g.drawText ("Carrier", juce::Rectangle<int> (26, y0, 60, legendRow), juce::Justification::centredLeft, true);

    g.setColour (Palette::modulator);
    g.fillEllipse (92.0f, static_cast<float> (y0 + 2), 10.0f, 10.0f);
    g.setColour (Palette::dimText);
    g.drawText ("Modulator", juce::Rectangle<int> (106, y0, 70, legendRow), juce::Justification::centredLeft, true);

    // Ends 12 short of the right edge, matching the space left of the first legend dot.
    g.drawText ("Click a node to select it", juce::Rectangle<int> (getWidth() - 190, y0, 178, legendRow),
                juce::Justification::centredRight, true);
}

void AlgorithmDiagram::mouseDown (const juce::MouseEvent& event)
{
    const auto position = event.position;
    // The first node within reach takes the click and ends the search, so one click reports at
    // most one operator. A click elsewhere does nothing.
    for (int i = 0; i < numOperators; ++i)
    {
        if (position.getDistanceFrom (nodes[static_cast<size_t> (i)]) <= hitRadius)
        {
            // Calling an empty std::function throws, so a diagram without a listener has to skip
            // the call.
            if (onSelect)
                onSelect (i);
            return;
        }
    }
}
