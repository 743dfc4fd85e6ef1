#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps a top-level window wholly on the screen it is on while the user moves or resizes it: a
// move stops at the screen's edges, a resize stops where the moving edges meet them (the aspect
// ratio and the size limits kept). A window larger than the screen keeps its top-left corner on
// it. GUI thread only.
class OnScreenConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    void checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                     const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                     bool isStretchingBottom, bool isStretchingRight) override;
};
