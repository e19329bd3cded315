#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// Shows how the operators of one algorithm are wired and reports the operator
// whose node is clicked. The page writes `algorithm` and `selectedOperator`
// and repaints the diagram when either changes.
class AlgorithmDiagram : public juce::Component
{
public:
    AlgorithmDiagram();
    ~AlgorithmDiagram() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    // Recomputes `nodes` for the current size; paint calls it first each time.
    void layoutNodes();

    std::function<void (int)> onSelect;
    std::array<juce::Point<float>, 4> nodes {};
    int algorithm = 0;
    int selectedOperator = 0;
};
