#include "UI/Widgets/SimpleEditLabel.h"

#include "UI/Widgets/DragArithmetic.h"

SimpleEditLabel::SimpleEditLabel() : juce::Label(juce::String(), juce::String())
{
    setEditable(false, true, true);
    setJustificationType(juce::Justification::centred);
    setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
}

void SimpleEditLabel::setAcceptedText(const juce::String& newText)
{
    lastText = newText;
    setText(newText, juce::dontSendNotification);
}

void SimpleEditLabel::setTextColour(juce::Colour colour)
{
    setColour(juce::Label::textColourId, colour);
    setColour(juce::TextEditor::textColourId, colour);
    // The look-and-feel's editing colour would otherwise override the editor's text colour.
    setColour(juce::Label::textWhenEditingColourId, colour);
    setColour(juce::TextEditor::outlineColourId, colour);
    setColour(juce::TextEditor::highlightColourId, colour);
    setColour(juce::TextEditor::focusedOutlineColourId, colour);
    setColour(juce::TextEditor::highlightedTextColourId, colour.contrasting(1.0f));
    setColour(juce::CaretComponent::caretColourId, colour.darker(0.4f));
}

void SimpleEditLabel::setDragPixels(int normal, int fine)
{
    dragPixels = normal;
    fineDragPixels = fine;
}

void SimpleEditLabel::mouseDown(const juce::MouseEvent& e)
{
    juce::Label::mouseDown(e);
    held = true;
    if (onDragStart)
        dragStartPosition = onDragStart();
}

void SimpleEditLabel::mouseDrag(const juce::MouseEvent& e)
{
    juce::Label::mouseDrag(e);
    if (onDrag)
        onDrag(draggedPosition(dragStartPosition, e, dragPixels, fineDragPixels));
}

void SimpleEditLabel::mouseUp(const juce::MouseEvent& e)
{
    held = false;
    juce::Label::mouseUp(e);
}

void SimpleEditLabel::textWasEdited()
{
    if (onTextEdited && !onTextEdited(getText()))
        setText(lastText, juce::dontSendNotification);
    lastText = getText();
}
