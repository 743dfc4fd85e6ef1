#pragma once

#include "UI/Widgets/SimpleTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A panel in the skin's style that lies over the window's controls: a heading, a text that the
// wheel, the scroll bar and the arrow, Page, Home and End keys scroll, and a Close button. Opening
// it gives the text the keyboard focus; Tab moves between the text and Close, and Escape or Close
// closes it. While it is open, the keyboard focus stays in it: the window handing the focus back
// to the control that had it before (as it does when it is activated) gives it to the text.
// Screen readers hear it as a dialog named by its heading. It runs no modal loop: the window goes
// on working beside it. GUI thread only.
class InfoPanel : public juce::Component, private juce::FocusChangeListener
{
public:
    InfoPanel();
    ~InfoPanel() override;

    // Called after the panel closed.
    std::function<void()> onClose;

    // Shows heading and text (lines break at "\n"), scrolled to the top, in front of its siblings.
    void open(const juce::String& heading, const juce::String& text);
    void close();

    const juce::String& getHeading() const { return heading; }
    juce::String getText() const { return body.getText(); }
    juce::TextEditor& getTextEditor() { return body; }
    // Where the text is scrolled to, in pixels from its top.
    int getScrollPosition() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    void globalFocusChanged(juce::Component* focused) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    juce::Rectangle<int> boxArea() const;
    juce::ScrollBar* textScrollBar() const;

    juce::String heading;
    juce::TextEditor body;
    SimpleTextButton closeButton{"Close"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InfoPanel)
};
