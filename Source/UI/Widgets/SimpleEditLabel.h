#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// An editable numeric field: double-click, Return, Space or a typed digit opens the in-place
// editor (Return, Tab and losing the focus commit, Escape discards; after Return and Escape the
// field keeps the focus); dragging vertically moves it like a knob, the wheel and the arrow, Page,
// Home and End keys step it (in the editor, Home and End move the caret). A rejected text flashes
// the field and puts back the last accepted text. GUI thread only; callbacks run inside the
// triggering event.
class SimpleEditLabel : public juce::Label, private juce::Timer
{
public:
    SimpleEditLabel();

    // Offered each text the user commits; returning false puts back the last accepted text.
    std::function<bool(const juce::String&)> onTextEdited;
    // Gives the normalised position when a drag starts.
    std::function<double()> onDragStart;
    // Receives the new normalised position during a drag, unclamped.
    std::function<void(double)> onDrag;
    // Receives a number of steps from the wheel or the keys; Home and End give the lowest and the
    // highest int, which the owner clamps to its range.
    std::function<void(int)> onStep;

    // Shows `newText` as the accepted text, without a change notification.
    void setAcceptedText(const juce::String& newText);
    const juce::String& getAcceptedText() const { return lastText; }

    // Colours the text, the in-place editor's text, outline, highlight and caret from one colour.
    void setTextColour(juce::Colour colour);

    void setDragPixels(int normal, int fine);

    // The user types in or drags the field: values the device reports should not replace it now.
    bool isBeingEdited() const { return juce::Label::isBeingEdited() || dragging; }
    // Shown for a moment after a text was rejected.
    bool isFlashing() const { return flashing; }
    void setFlashDuration(int milliseconds) { flashMs = milliseconds; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void paint(juce::Graphics& g) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;

protected:
    void textWasEdited() override;

private:
    void timerCallback() override;
    void flash();
    void takeBackFocus();

    int dragPixels = 500;
    int fineDragPixels = 2000;
    juce::String lastText;
    double dragStartPosition = 0.0;
    bool dragging = false;
    bool flashing = false;
    int flashMs = 600;
    bool focusRing = false;
    double wheelTravel = 0.0;
    juce::Colour textColour{juce::Colours::white};
};
