#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// An invisible bar that moves the window containing it when dragged, within the bounds the
// window's constrainer allows when it is a resizable window. GUI thread only.
class DragBar : public juce::Component
{
public:
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;

private:
    juce::ComponentDragger dragger;
};
