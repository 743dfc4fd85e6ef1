#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// A button drawn from two images (normal and highlighted), with optional text over them on one
// line, ended in "…" when it is too long for its area. A click fires on every release that follows
// a press, wherever the pointer is then; with the keyboard focus Return and Space click it too.
// GUI thread only.
class SimpleImageButton : public juce::Component, public juce::SettableTooltipClient
{
public:
    // Either image may be null; a null image draws nothing. Images are shared, not copied.
    SimpleImageButton(const juce::Image& normal, const juce::Image& down);

    std::function<void()> onClick;
    std::function<void()> onDoubleClick;
    // With the keyboard focus, the up and left arrows give -1, the down and right arrows +1; the
    // keys do nothing while it is empty.
    std::function<void(int)> onStep;

    // True while onClick runs for Return or Space rather than for the pointer.
    bool isKeyboardClick() const { return keyboardClick; }

    void setImages(const juce::Image& normal, const juce::Image& down);
    void setText(const juce::String& newText);
    const juce::String& getText() const { return text; }
    // Text colours when not highlighted and when highlighted.
    void setTextColours(juce::Colour normal, juce::Colour highlighted);
    juce::Colour getTextColour(bool highlighted) const { return textColours[highlighted ? 1 : 0]; }
    void setFont(const juce::Font& newFont);
    const juce::Font& getFont() const { return font; }
    void setJustification(juce::Justification newJustification);
    // The text keeps this far from the edges (room for an arrow the skin draws beside it).
    void setTextInsets(juce::BorderSize<int> newInsets);
    // Marks the button as where a dragged file would go, with a frame in the skin's accent.
    void setDropTarget(bool isTarget);
    bool isDropTarget() const { return dropTarget; }
    void setHighlightWhenDown(bool shouldHighlight);
    void setForceHighlight(bool shouldHighlight);

    bool isHighlighted() const { return forceHighlight || (isDown && highlightWhenDown); }

    // The role screen readers hear (a button unless set); the text is read as its value.
    void setAccessibleRole(juce::AccessibilityRole role) { accessibleRole = role; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    juce::Image normalImage;
    juce::Image downImage;
    bool highlightWhenDown = true;
    bool forceHighlight = false;
    bool isDown = false;
    bool focusRing = false;
    bool dropTarget = false;
    bool keyboardClick = false;
    juce::String text;
    juce::Colour textColours[2];
    juce::Font font;
    juce::Justification justification = juce::Justification::centred;
    juce::BorderSize<int> textInsets;
    juce::AccessibilityRole accessibleRole = juce::AccessibilityRole::button;
};
