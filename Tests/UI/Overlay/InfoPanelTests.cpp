/*
 * Drives a text panel inside a real desktop window, so that keys sent to the window's peer travel
 * to whichever component holds the focus. The tests follow the panel from opening, through
 * scrolling and tabbing, to closing, and check that it holds the focus only while it is open. One
 * GUI environment serves the whole program, while each test builds its own window and panel and
 * counts the panel's onClose calls in closes.
 */
#include "DispatchUntil.h"
#include "UI/Overlay/InfoPanel.h"
#include "Window/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Registered before main runs. GoogleTest takes ownership of the environment, so nothing here
// deletes it.
const auto* const environment = testing::AddGlobalTestEnvironment(new JuceGUIEnvironment);

// Sixty numbered lines: more than the panel shows at once.
juce::String longText()
{
    juce::StringArray lines;
    for (int i = 1; i <= 60; ++i)
        lines.add("Line " + juce::String(i));
    return lines.joinIntoString("\n");
}

// The panel in a window of its own at the size it has in the editor's window.
class InfoPanelTest : public testing::Test
{
protected:
    InfoPanelTest()
    {
        window.setBounds(40, 40, 640, 336);
        // Added without being made visible, so that showing the panel is left to open().
        window.addChildComponent(panel);
        panel.setBounds(window.getLocalBounds());
        panel.onClose = [this]
        {
            ++closes;
        };
        // press() dereferences the window's peer, which exists only once the window is on the
        // desktop.
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.setVisible(true);
        // JUCE gives the keyboard focus only to a component that is showing, so no test may start
        // earlier.
        EXPECT_TRUE(dispatchUntil([&] { return window.isShowing(); }));
    }

    void press(const juce::KeyPress& key) { window.getPeer()->handleKeyPress(key); }

    // Declared before the panel, so the panel is destroyed first and removes itself from a window
    // that still exists.
    juce::Component window;
    InfoPanel panel;
    int closes = 0;
};
} // namespace

TEST_F(InfoPanelTest, OpensWithItsHeadingAndTextAndGivesTheTextTheKeys)
{
    panel.open("Help", longText());
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.getHeading(), "Help");
    EXPECT_EQ(panel.getText(), longText());
    EXPECT_TRUE(panel.getTextEditor().hasKeyboardFocus(false));
    EXPECT_TRUE(panel.getTextEditor().isReadOnly());
    // JUCE creates a handler only for a component whose window has a native handle, hence the null
    // check before it is used.
    auto* handler = panel.getAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::dialogWindow);
    EXPECT_EQ(handler->getTitle(), "Help");
    EXPECT_EQ(closes, 0);
}

TEST_F(InfoPanelTest, TheKeysScrollTheText)
{
    panel.open("Help", longText());
    ASSERT_EQ(panel.getScrollPosition(), 0);
    press(juce::KeyPress(juce::KeyPress::downKey));
    const auto oneLine = panel.getScrollPosition();
    EXPECT_GT(oneLine, 0);
    press(juce::KeyPress(juce::KeyPress::pageDownKey));
    // Tells a page from a line: if one line were 15 units, the position would have to pass 75, so
    // the page alone must move more than 60.
    EXPECT_GT(panel.getScrollPosition(), oneLine * 5);
    press(juce::KeyPress(juce::KeyPress::upKey));
    press(juce::KeyPress(juce::KeyPress::homeKey));
    EXPECT_EQ(panel.getScrollPosition(), 0);
    press(juce::KeyPress(juce::KeyPress::endKey));
    const auto end = panel.getScrollPosition();
    EXPECT_GT(end, oneLine * 20);
    press(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(panel.getScrollPosition(), end) << "the end stays the end";
    // Opened again, it starts at the top.
    panel.close();
    panel.open("Help", longText());
    EXPECT_EQ(panel.getScrollPosition(), 0);
}

TEST_F(InfoPanelTest, TabReachesCloseWhoseReturnClosesThePanelAsEscapeDoes)
{
    panel.open("About", "Lowrig Editor");
    press(juce::KeyPress(juce::KeyPress::tabKey));
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->getTitle(), "Close");
    press(juce::KeyPress(juce::KeyPress::tabKey));
    EXPECT_TRUE(panel.getTextEditor().hasKeyboardFocus(false)) << "Tab stays inside the panel";
    // The focus is back in the text, so a third Tab is needed before Return can act on Close.
    press(juce::KeyPress(juce::KeyPress::tabKey));
    press(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(closes, 1);

    panel.open("About", "Lowrig Editor");
    press(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(closes, 2);
    panel.close();
    EXPECT_EQ(closes, 2) << "closing a closed panel calls nothing";
}

TEST_F(InfoPanelTest, WhileOpenItTakesBackTheFocusGivenToAnotherPartOfItsWindow)
{
    juce::Component other;
    other.setWantsKeyboardFocus(true);
    other.setBounds(0, 0, 10, 10);
    window.addAndMakeVisible(other);
    // The other component was added last and so lies on top; this raises the panel again without
    // giving it the focus.
    panel.toFront(false);
    panel.open("Help", longText());
    other.grabKeyboardFocus();
    // The focus comes back through a posted message, so the loop has to run before the result can
    // be seen.
    EXPECT_TRUE(dispatchUntil([&] { return panel.getTextEditor().hasKeyboardFocus(false); }));

    panel.close();
    other.grabKeyboardFocus();
    // The window hears of a focus change by a message posted then; one posted after it comes later.
    bool later = false;
    juce::MessageManager::callAsync([&later] { later = true; });
    // Checking straight after the grab would prove nothing, since a message that takes the focus
    // back might still be queued.
    ASSERT_TRUE(dispatchUntil([&] { return later; }));
    EXPECT_TRUE(other.hasKeyboardFocus(false)) << "a closed panel leaves the focus alone";
}
