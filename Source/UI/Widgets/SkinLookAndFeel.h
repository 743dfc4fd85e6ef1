#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The window's look for what JUCE draws itself: pop-up menus, tooltips, scroll bars, alerts (their
// icon wholly inside the box), the level field's editor and the import preview's toggles, lists,
// slider and buttons, in the skin's colours.
class SkinLookAndFeel : public juce::LookAndFeel_V4
{
public:
    SkinLookAndFeel();

    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;
    juce::Rectangle<int> getTooltipBounds(const juce::String& tipText, juce::Point<int> screenPos,
                                          juce::Rectangle<int> parentArea) override;
    void drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                      juce::TextLayout& textLayout) override;

    // Where drawAlertBox puts the icon of an alert of bounds.
    static juce::Rectangle<float> alertIconArea(juce::Rectangle<int> bounds);
};
