#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// An editable numeric field: double-click to type a value (Return commits, losing focus discards),
// or drag vertically like a knob. GUI thread only; callbacks run inside the triggering event.
class SimpleEditLabel : public juce::Label
{
public:
    SimpleEditLabel();

    // Offered each text the user commits; returning false puts back the last accepted text.
    std::function<bool(const juce::String&)> onTextEdited;
    // Gives the normalised position when a drag starts.
    std::function<double()> onDragStart;
    // Receives the new normalised position during a drag, unclamped.
    std::function<void(double)> onDrag;

    // Shows `newText` as the accepted text, without a change notification.
    void setAcceptedText(const juce::String& newText);
    const juce::String& getAcceptedText() const { return lastText; }

    // Colours the text, the in-place editor's text, outline, highlight and caret from one colour.
    void setTextColour(juce::Colour colour);

    void setDragPixels(int normal, int fine);

    // True while the user drags the value or types one: the user's value is being set.
    bool isHeld() const { return held || isBeingEdited(); }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

protected:
    void textWasEdited() override;

private:
    int dragPixels = 500;
    int fineDragPixels = 2000;
    juce::String lastText;
    double dragStartPosition = 0.0;
    bool held = false;
};
