#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Tooltips for a component and its children, shown only while the pointer is over it. JUCE's
// tooltip window polls the pointer's position about twenty times a second, each time asking the X
// server where it is; held only while the pointer is over the owner, it costs an idle window
// nothing. The tooltip window is the owner's child, so it scales with it.
// GUI thread only; the owner must outlive this.
class HoverTooltips : private juce::MouseListener
{
public:
    HoverTooltips(juce::Component& owner, int delayMs);
    ~HoverTooltips() override;
    HoverTooltips(const HoverTooltips&) = delete;
    HoverTooltips& operator=(const HoverTooltips&) = delete;

private:
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseMove(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void show();

    juce::Component& owner;
    const int delayMs;
    std::unique_ptr<juce::TooltipWindow> window;
};
