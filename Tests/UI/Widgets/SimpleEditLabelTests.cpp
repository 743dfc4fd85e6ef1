/*
 * Exercises SimpleEditLabel as its owner would use it: text typed into the in-place editor is
 * offered to a callback, whose answer decides whether it stays or the last accepted text returns.
 * The fixture records every offered text and answers with a flag that tests flip before
 * committing. Drags, wheel turns and keys don't edit the text themselves; they reach the owner as
 * positions or step counts through separate callbacks.
 */
#include "SyntheticMouse.h"
#include "UI/Widgets/SimpleEditLabel.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
class SimpleEditLabelTest : public ::testing::Test
{
protected:
    SimpleEditLabelTest()
    {
        label.setBounds(0, 0, 66, 29);
        label.setAcceptedText("0.0 dB");
        label.onTextEdited = [this](const juce::String& text)
        {
            offered.add(text);
            // Read at the moment of the commit, so a test can change the answer between two edits.
            return accept;
        };
    }

    // Types `text` into the in-place editor and commits it as Return does.
    void typeAndCommit(const juce::String& text)
    {
        label.showEditor();
        ASSERT_NE(label.getCurrentTextEditor(), nullptr);
        label.getCurrentTextEditor()->setText(text, false);
        label.hideEditor(false);
    }

    // Comes before the label so that JUCE is initialised first and shut down last.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    SimpleEditLabel label;
    juce::StringArray offered;
    bool accept = true;
};
} // namespace

TEST_F(SimpleEditLabelTest, RejectedTextIsReplacedByTheLastAcceptedText)
{
    accept = false;
    typeAndCommit("abc");
    EXPECT_EQ(offered, juce::StringArray("abc"));
    EXPECT_EQ(label.getText(), "0.0 dB");
    // The refused text must neither stay visible nor become the text that later refusals return
    // to.
    EXPECT_EQ(label.getAcceptedText(), "0.0 dB");
}

TEST_F(SimpleEditLabelTest, AcceptedTextStaysAsTypedUntilTheOwnerSetsANewOne)
{
    typeAndCommit("100");
    EXPECT_EQ(label.getText(), "100");
    EXPECT_EQ(label.getAcceptedText(), "100");

    // The refusal goes back to "100", the text accepted by the edit before, and not to the
    // fixture's "0.0 dB".
    accept = false;
    typeAndCommit("x");
    EXPECT_EQ(label.getText(), "100");

    label.setAcceptedText("12.0 dB");
    EXPECT_EQ(label.getText(), "12.0 dB");
}

TEST_F(SimpleEditLabelTest, DiscardedEditIsNotOffered)
{
    label.showEditor();
    label.getCurrentTextEditor()->setText("5", false);
    // Passing true throws the edit away, so the owner's callback must not run.
    label.hideEditor(true);
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_EQ(label.getText(), "0.0 dB");
}

TEST_F(SimpleEditLabelTest, EditsOnDoubleClickOnlyAndCommitsOnFocusLoss)
{
    EXPECT_FALSE(label.isEditableOnSingleClick());
    EXPECT_TRUE(label.isEditableOnDoubleClick());
    EXPECT_FALSE(label.doesLossOfFocusDiscardChanges());
    EXPECT_EQ(label.getJustificationType(), juce::Justification(juce::Justification::centred));
}

TEST_F(SimpleEditLabelTest, DragReportsUnclampedPositionsFromTheStartPosition)
{
    std::vector<double> positions;
    // Supplies the position the drag starts from; the label adds the movement to it.
    label.onDragStart = []
    {
        return 0.25;
    };
    label.onDrag = [&](double p)
    {
        positions.push_back(p);
    };

    const juce::Point<float> press(30.0f, 15.0f);
    label.mouseDown(mouseEventAt(label, press, press));
    // A whole range takes 500 pixels, or 2000 with Shift, always measured from the press. From
    // 0.25 the three events give 0.25 + 1 = 1.25, 0.25 + 0.5 = 0.75 and 0.25 - 0.5 = -0.25.
    // Limiting the result is left to the owner.
    label.mouseDrag(dragEvent(label, press, 0.0f, -500.0f));
    label.mouseDrag(dragEvent(label, press, 0.0f, -1000.0f, true));
    label.mouseDrag(dragEvent(label, press, 0.0f, 250.0f));
    EXPECT_EQ(positions, (std::vector<double>{1.25, 0.75, -0.25}));
}

TEST_F(SimpleEditLabelTest, DragWithoutCallbacksDoesNothing)
{
    // Neither drag callback is set here, so the label must check for them before calling.
    const juce::Point<float> press(30.0f, 15.0f);
    label.mouseDown(mouseEventAt(label, press, press));
    label.mouseDrag(dragEvent(label, press, 0.0f, -50.0f));
    EXPECT_EQ(label.getText(), "0.0 dB");
}

TEST_F(SimpleEditLabelTest, OneColourSetsTextEditorAndCaretColours)
{
    const juce::Colour colour(0xffeeeeee);
    label.setTextColour(colour);
    const int sameColourIds[] = {juce::Label::textColourId, juce::TextEditor::textColourId,
                                 juce::TextEditor::outlineColourId, juce::TextEditor::highlightColourId,
                                 juce::TextEditor::focusedOutlineColourId};
    for (auto id : sameColourIds)
        EXPECT_EQ(label.findColour(id), colour) << id;
    // Selected text needs a contrasting colour because the highlight behind it has the text colour
    // itself.
    EXPECT_EQ(label.findColour(juce::TextEditor::highlightedTextColourId), colour.contrasting(1.0f));
    EXPECT_EQ(label.findColour(juce::CaretComponent::caretColourId), colour.darker(0.4f));
    EXPECT_EQ(label.findColour(juce::TextEditor::backgroundColourId), juce::Colours::transparentBlack);

    // The editor is created when editing starts, so it has to pick up the colours set on the label
    // beforehand.
    label.showEditor();
    EXPECT_EQ(label.getCurrentTextEditor()->findColour(juce::TextEditor::textColourId), colour)
        << "the in-place editor takes the label's colours";
}

TEST_F(SimpleEditLabelTest, ARejectedTextFlashesTheField)
{
    // An accepted edit comes first, to show that the flash belongs to the refusal and not to every
    // commit.
    typeAndCommit("1");
    EXPECT_FALSE(label.isFlashing());
    accept = false;
    typeAndCommit("abc");
    EXPECT_TRUE(label.isFlashing());
    EXPECT_NE(label.findColour(juce::Label::textColourId), juce::Colours::white);
}

TEST_F(SimpleEditLabelTest, TheKeysAndTheWheelOfferStepsAndReturnOrADigitOpensTheEditor)
{
    std::vector<int> steps;
    label.onStep = [&](int n)
    {
        steps.push_back(n);
    };
    // Each key must also be reported as handled, or JUCE would pass it on to the parent component.
    for (const int code : {juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::pageUpKey,
                           juce::KeyPress::pageDownKey, juce::KeyPress::homeKey, juce::KeyPress::endKey})
        EXPECT_TRUE(label.keyPressed(juce::KeyPress(code)));
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 0.2f;
    label.mouseWheelMove(mouseEventAt(label, {5, 5}, {5, 5}, {}), wheel);
    label.mouseWheelMove(mouseEventAt(label, {5, 5}, {5, 5}, juce::ModifierKeys::shiftModifier), wheel);
    // Arrows offer one step and page keys ten. Home and End send the lowest and highest int, which
    // the owner has to treat as the ends of its range. A wheel delta of 0.2 is five steps, or one
    // with Shift.
    EXPECT_EQ(steps, (std::vector<int>{1, -1, 10, -10, std::numeric_limits<int>::min(),
                                       std::numeric_limits<int>::max(), 5, 1}));

    EXPECT_TRUE(label.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_TRUE(label.isBeingEdited());
    // Closes the editor again so that the next key is handled by the label and has to open it
    // anew.
    label.hideEditor(true);
    // The key that opens the editor must not be lost: its character becomes the editor's text.
    EXPECT_TRUE(label.keyPressed(juce::KeyPress('-', juce::ModifierKeys(), '-')));
    ASSERT_NE(label.getCurrentTextEditor(), nullptr);
    EXPECT_EQ(label.getCurrentTextEditor()->getText(), "-");
}
