#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The window's look for what JUCE draws itself: pop-up menus, tooltips, the level field's editor
// and the import preview's toggles, lists, slider and buttons, in the skin's colours.
class SkinLookAndFeel : public juce::LookAndFeel_V4
{
public:
    SkinLookAndFeel();

    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;
    juce::Rectangle<int> getTooltipBounds(const juce::String& tipText, juce::Point<int> screenPos,
                                          juce::Rectangle<int> parentArea) override;
};
