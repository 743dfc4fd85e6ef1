/*
 * Extends a JUCE label into a field that can be typed in, dragged, and stepped with the wheel or
 * the keys. It holds text but no number: drags and steps go out through onDrag and onStep, and
 * typed text goes to onTextEdited, whose refusal brings back lastText and flashes the field. The
 * wheel and the keys do not step while the editor is open. After Return or Escape the field takes
 * the focus back if nothing else has it.
 */
#include "UI/Widgets/SimpleEditLabel.h"

#include "UI/Widgets/DragArithmetic.h"
#include "UI/Widgets/FocusRing.h"
#include "UI/Widgets/GestureSteps.h"
#include "UI/Widgets/SkinColours.h"

#include <limits>

namespace
{
// A character that begins a number: typing it on the focused field opens the editor with it.
bool startsNumber(juce::juce_wchar c)
{
    return juce::CharacterFunctions::isDigit(c) || c == '-' || c == '+' || c == '.' || c == ',';
}
} // namespace

SimpleEditLabel::SimpleEditLabel() : juce::Label(juce::String(), juce::String())
{
    // Losing the focus commits the text, as Tab does.
    setEditable(false, true, false);
    setJustificationType(juce::Justification::centred);
    setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
}

void SimpleEditLabel::setAcceptedText(const juce::String& newText)
{
    // A refused edit later returns to this text.
    lastText = newText;
    setText(newText, juce::dontSendNotification);
}

void SimpleEditLabel::setTextColour(juce::Colour colour)
{
    textColour = colour;
    setColour(juce::Label::textColourId, colour);
    setColour(juce::TextEditor::textColourId, colour);
    // The look-and-feel's editing colour would otherwise override the editor's text colour.
    setColour(juce::Label::textWhenEditingColourId, colour);
    setColour(juce::TextEditor::outlineColourId, colour);
    setColour(juce::TextEditor::highlightColourId, colour);
    setColour(juce::TextEditor::focusedOutlineColourId, colour);
    // The highlight has the text's own colour, so selected text needs a contrasting one to stay
    // readable.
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
    dragging = true;
    // The start is asked for once per press, and each drag event is measured from it, so rounding
    // by the receiver does not build up.
    if (onDragStart)
        dragStartPosition = onDragStart();
}

void SimpleEditLabel::mouseDrag(const juce::MouseEvent& e)
{
    juce::Label::mouseDrag(e);
    // The position is not clamped: starting at 0.9, a drag over three tenths of the pixel range
    // gives 1.2. The receiver has to limit it.
    if (onDrag)
        onDrag(draggedPosition(dragStartPosition, e, dragPixels, fineDragPixels));
}

void SimpleEditLabel::mouseUp(const juce::MouseEvent& e)
{
    juce::Label::mouseUp(e);
    dragging = false;
}

void SimpleEditLabel::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Notches are counted even while editing, so scrolling done then does not come out as steps
    // afterwards.
    const auto notches = wheelNotches(wheel, wheelTravel);
    if (notches != 0 && onStep && !juce::Label::isBeingEdited())
        onStep(notches * wheelSteps(e.mods));
}

bool SimpleEditLabel::keyPressed(const juce::KeyPress& key)
{
    if (juce::Label::isBeingEdited())
        return false;
    if (key == juce::KeyPress::returnKey || key == juce::KeyPress::spaceKey || key == juce::KeyPress::F2Key)
    {
        showEditor();
        return true;
    }
    // With the command key held, the key is left to shortcuts.
    if (startsNumber(key.getTextCharacter()) && !key.getModifiers().isCommandDown())
    {
        showEditor();
        if (auto* textEditor = getCurrentTextEditor())
        {
            // The opening key press went to the label, not to the editor, so its character is put
            // in by hand and replaces the old text.
            textEditor->setText(juce::String::charToString(key.getTextCharacter()), false);
            // The next character typed goes after this one.
            textEditor->moveCaretToEnd();
        }
        return true;
    }
    if (!onStep)
        return false;
    if (key == juce::KeyPress::homeKey || key == juce::KeyPress::endKey)
    {
        // The extreme int values mean "all the way", not a step count. A receiver must clamp, and
        // must not multiply or add to them in int, which would overflow.
        onStep(key == juce::KeyPress::homeKey ? std::numeric_limits<int>::min()
                                              : std::numeric_limits<int>::max());
        return true;
    }
    const auto steps = keySteps(key);
    if (steps == 0)
        return false;
    onStep(steps);
    return true;
}

void SimpleEditLabel::paint(juce::Graphics& g)
{
    juce::Label::paint(g);
    if (focusRing && !juce::Label::isBeingEdited())
        paintFocusRing(g, getLocalBounds());
}

void SimpleEditLabel::focusGained(FocusChangeType cause)
{
    juce::Label::focusGained(cause);
    focusRing = showsFocusRing(cause);
    repaint();
}

void SimpleEditLabel::focusLost(FocusChangeType cause)
{
    juce::Label::focusLost(cause);
    focusRing = false;
    repaint();
}

void SimpleEditLabel::textEditorReturnKeyPressed(juce::TextEditor& textEditor)
{
    // Committing the text can run onTextEdited, and that callback may delete this field. The
    // pointer is then null and no member is touched.
    const juce::Component::SafePointer<SimpleEditLabel> alive(this);
    juce::Label::textEditorReturnKeyPressed(textEditor);
    if (alive != nullptr)
        takeBackFocus();
}

void SimpleEditLabel::textEditorEscapeKeyPressed(juce::TextEditor& textEditor)
{
    juce::Label::textEditorEscapeKeyPressed(textEditor);
    takeBackFocus();
}

// Leaves the focus alone when another component already has it, for example because a callback
// moved it there.
void SimpleEditLabel::takeBackFocus()
{
    // The editor that had the focus is gone; the keys go on stepping the field.
    if (isShowing() && juce::Component::getCurrentlyFocusedComponent() == nullptr)
        grabKeyboardFocus();
}

void SimpleEditLabel::textWasEdited()
{
    if (onTextEdited && !onTextEdited(getText()))
    {
        // Restoring without a notification keeps the refused edit from being announced as another
        // change.
        setText(lastText, juce::dontSendNotification);
        flash();
    }
    // The text is read again because onTextEdited may have replaced it with its own form.
    lastText = getText();
}

void SimpleEditLabel::flash()
{
    flashing = true;
    setColour(juce::Label::textColourId, juce::Colour(SkinColours::refusedText));
    setColour(juce::Label::outlineColourId, juce::Colour(SkinColours::refusedText));
    // A second refusal during a flash restarts the full time.
    startTimer(flashMs);
}

void SimpleEditLabel::timerCallback()
{
    // JUCE timers repeat until they are stopped.
    stopTimer();
    flashing = false;
    // The colour comes from textColour, since the label's own is the refusal colour during a
    // flash.
    setColour(juce::Label::textColourId, textColour);
    setColour(juce::Label::outlineColourId, juce::Colours::transparentBlack);
}
