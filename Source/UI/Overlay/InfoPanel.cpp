/*
 * Shows a heading and scrollable read-only text in a box, dimming what lies beneath, and keeps the
 * keyboard focus while it is open. open registers a desktop-wide focus listener, fills in the text
 * and takes the focus. globalFocusChanged fetches the focus back when it moves elsewhere in the
 * same window. The button and Escape both end in close, which unregisters, hides the panel and
 * calls onClose. Painting and layout both start from boxArea, which keeps the frame and the
 * children aligned.
 */
#include "UI/Overlay/InfoPanel.h"

#include "UI/Widgets/SkinColours.h"

namespace
{
// In skin pixels, drawn at the window's scale.
constexpr int boxMargin = 24;
constexpr int headingHeight = 34;
constexpr int buttonWidth = 76;
constexpr int buttonHeight = 24;
constexpr float headingFontHeight = 15.0f;
constexpr float textFontHeight = 13.0f;
// A fixed number of scroll steps for the page keys and the space bar, independent of the panel's
// height.
constexpr int pageLines = 10;

juce::Colour colour(uint32_t argb)
{
    return juce::Colour(argb);
}
} // namespace

InfoPanel::InfoPanel()
{
    // Keeps Tab moving between the text and the button instead of leaving for the controls
    // beneath.
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
    setVisible(false);

    body.setMultiLine(true, true);
    body.setReadOnly(true);
    body.setCaretVisible(false);
    body.setScrollbarsShown(true);
    // juce::TextEditor applies the font and the text colour to text inserted afterwards, so both
    // are set before open puts any in.
    body.setFont(juce::Font(textFontHeight, juce::Font::plain));
    body.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    body.setColour(juce::TextEditor::textColourId, colour(SkinColours::brightText));
    body.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    body.setColour(juce::TextEditor::focusedOutlineColourId, colour(SkinColours::accent).withAlpha(0.6f));
    body.setColour(juce::TextEditor::highlightColourId, colour(SkinColours::accent).withAlpha(0.4f));
    body.setColour(juce::TextEditor::highlightedTextColourId, colour(SkinColours::brightText));
    body.setExplicitFocusOrder(1);
    addAndMakeVisible(body);

    closeButton.setTextColours(colour(SkinColours::brightText), colour(SkinColours::accent));
    closeButton.setFont(juce::Font(textFontHeight, juce::Font::bold));
    closeButton.setTitle("Close");
    closeButton.setWantsKeyboardFocus(true);
    closeButton.setExplicitFocusOrder(2);
    closeButton.onClick = [this]
    {
        close();
    };
    addAndMakeVisible(closeButton);
}

InfoPanel::~InfoPanel()
{
    // The panel may be destroyed while open, and the desktop would then keep a dangling pointer.
    // Removing a listener that is not registered does nothing.
    juce::Desktop::getInstance().removeFocusChangeListener(this);
}

void InfoPanel::open(const juce::String& newHeading, const juce::String& text)
{
    // Calling open on an open panel just replaces its content, as JUCE's listener list does not
    // hold the same listener twice.
    juce::Desktop::getInstance().addFocusChangeListener(this);
    heading = newHeading;
    setTitle(heading);
    body.setTitle(heading);
    body.setText(text, false);
    body.moveCaretToTop(false);
    // The previous text may have been left scrolled down.
    if (auto* bar = textScrollBar())
        bar->scrollToTop();
    setVisible(true);
    toFront(false);
    repaint();
    // Has to follow setVisible, because JUCE gives the focus only to a component that is showing.
    body.grabKeyboardFocus();
}

void InfoPanel::close()
{
    // Makes a repeated close harmless: onClose runs once per opening.
    if (!isVisible())
        return;
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    setVisible(false);
    // Comes last, with the panel already hidden and unregistered, so the callback may open it
    // again.
    if (onClose)
        onClose();
}

int InfoPanel::getScrollPosition() const
{
    const auto* bar = textScrollBar();
    return bar != nullptr ? juce::roundToInt(bar->getCurrentRangeStart()) : 0;
}

juce::ScrollBar* InfoPanel::textScrollBar() const
{
    // juce::TextEditor does not hand out its scroll bar, so it is looked up through the viewport
    // among its children. Callers must allow for null.
    for (auto* viewport : body.getChildren())
        if (auto* view = dynamic_cast<juce::Viewport*>(viewport))
            return &view->getVerticalScrollBar();
    return nullptr;
}

juce::Rectangle<int> InfoPanel::boxArea() const
{
    // Leaves 24 pixels at the sides and 12 above and below: a panel of 400 by 300 gets a box of
    // 352 by 276.
    return getLocalBounds().reduced(boxMargin, boxMargin / 2);
}

void InfoPanel::paint(juce::Graphics& g)
{
    // The controls below stay visible but dimmed: the panel is in front of them.
    g.fillAll(juce::Colours::black.withAlpha(0.55f));
    const auto box = boxArea().toFloat();
    g.setColour(colour(SkinColours::displayWindow).withAlpha(0.97f));
    g.fillRoundedRectangle(box, 5.0f);
    g.setColour(colour(SkinColours::displayEdge));
    g.drawRoundedRectangle(box.reduced(0.5f), 5.0f, 1.0f);

    const auto headingArea = boxArea().removeFromTop(headingHeight).reduced(14, 0);
    g.setColour(colour(SkinColours::accent));
    g.setFont(juce::Font(headingFontHeight, juce::Font::bold).withExtraKerningFactor(0.12f));
    g.drawText(heading.toUpperCase(), headingArea, juce::Justification::centredLeft, true);
    g.setColour(colour(SkinColours::displayEdge));
    g.fillRect(headingArea.getX(), headingArea.getBottom() - 1, headingArea.getWidth(), 1);

    // The button's face is painted here, behind the button itself, because JUCE paints children
    // after their parent.
    const auto button = closeButton.getBounds().toFloat();
    g.setColour(colour(SkinColours::panel));
    g.fillRoundedRectangle(button, 4.0f);
    g.setColour(colour(SkinColours::displayEdge));
    g.drawRoundedRectangle(button.reduced(0.5f), 4.0f, 1.0f);
}

void InfoPanel::resized()
{
    // The text gets what the heading and button row leave: of a box 276 high, 38 go to the top and
    // 34 to the row, leaving 204. The row's lowest 8 pixels stay empty.
    auto box = boxArea().reduced(14, 0);
    box.removeFromTop(headingHeight + 4);
    auto buttonRow = box.removeFromBottom(buttonHeight + 10).withTrimmedBottom(8);
    closeButton.setBounds(buttonRow.removeFromRight(buttonWidth));
    body.setBounds(box);
}

bool InfoPanel::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        close();
        return true;
    }
    // The text is read-only and leaves these keys to its panel.
    const auto code = key.getKeyCode();
    int lines = 0;
    if (code == juce::KeyPress::downKey)
        lines = 1;
    else if (code == juce::KeyPress::upKey)
        lines = -1;
    else if (code == juce::KeyPress::pageDownKey || code == juce::KeyPress::spaceKey)
        lines = pageLines;
    else if (code == juce::KeyPress::pageUpKey)
        lines = -pageLines;
    else if (code == juce::KeyPress::homeKey || code == juce::KeyPress::endKey)
    {
        if (auto* bar = textScrollBar())
            code == juce::KeyPress::homeKey ? bar->scrollToTop() : bar->scrollToBottom();
        // The key counts as handled even when there is no bar to move.
        return true;
    }
    // Any other key is passed on as unhandled.
    if (lines == 0)
        return false;
    if (auto* bar = textScrollBar())
        bar->moveScrollbarInSteps(lines);
    return true;
}

void InfoPanel::globalFocusChanged(juce::Component* focused)
{
    auto* window = getTopLevelComponent();
    // A null focus means that no component of this application has it, and focus in another window
    // is left alone. Only a move to this window outside the panel is reversed.
    if (isVisible() && focused != nullptr && !isParentOf(focused) && window != nullptr &&
        (focused == window || window->isParentOf(focused)))
        body.grabKeyboardFocus();
}

std::unique_ptr<juce::AccessibilityHandler> InfoPanel::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::dialogWindow);
}
