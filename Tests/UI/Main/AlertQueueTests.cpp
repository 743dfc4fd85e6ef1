/*
 * Tests a queue that shows alert windows one after another without blocking its caller. The
 * look-and-feel records the alerts as they are made but leaves them open, so a test waits for a
 * window, presses a button itself and waits again for the effect. Opening, closing and answering
 * all happen while messages are dispatched, which is why nearly all checks follow a dispatchUntil.
 */
#include "UI/Main/AlertQueue.h"
#include "Window/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
int openModalCount()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}

// The alert that is open now, or null.
juce::AlertWindow* openAlert()
{
    // The cast gives null both when nothing is modal and when the modal component is something
    // other than an alert.
    return dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
}

class AlertQueueTest : public testing::Test
{
protected:
    // Turns off the automatic button press, so that an alert stays open until the test presses a
    // button.
    AlertQueueTest() { looks.answers = false; }
    ~AlertQueueTest() override
    {
        // Runs before the members are destroyed, so an alert that is closing can finish while the
        // look-and-feel and the queue still exist.
        dispatchUntil([] { return openModalCount() == 0; });
    }

    // A failed assertion here ends only this helper, not the test that called it. triggerClick
    // posts the click as a message, so the alert is still open on return and the caller has to
    // dispatch messages before it checks anything.
    void press(const juce::String& button)
    {
        auto* alert = openAlert();
        ASSERT_NE(alert, nullptr);
        auto* pressed = alertButton(*alert, button);
        ASSERT_NE(pressed, nullptr) << button;
        pressed->triggerClick();
    }

    AnsweringLookAndFeel looks;
    // Declared after the look-and-feel so that it is destroyed first; held by pointer so that a
    // test can end the queue early.
    std::unique_ptr<AlertQueue> queue = std::make_unique<AlertQueue>();
};
} // namespace

TEST_F(AlertQueueTest, AnErrorOpensAWarningWithOneOKButtonAndReturnsWhileItIsOpen)
{
    queue->showError("Failed to load backup");
    ASSERT_TRUE(dispatchUntil([] { return openAlert() != nullptr; }));
    ASSERT_EQ(looks.alerts.size(), 1u);
    EXPECT_EQ(looks.alerts[0].title, "Error");
    EXPECT_EQ(looks.alerts[0].message, "Failed to load backup");
    EXPECT_EQ(looks.alerts[0].button, "OK");
    EXPECT_EQ(looks.alerts[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_TRUE(openAlert()->isShowing());
    press("OK");
    EXPECT_TRUE(dispatchUntil([] { return openModalCount() == 0; }));
}

TEST_F(AlertQueueTest, AlertsRaisedWhileOneIsOpenFollowItOneAtATimeInOrder)
{
    queue->showError("first");
    queue->showError("second");
    queue->askError("third", "Put It Back", "Keep As Is", [] {});
    for (const char* message : {"first", "second", "third"})
    {
        // The message has to match too: the previous alert may still be closing, and its button
        // must not be pressed twice.
        ASSERT_TRUE(
            dispatchUntil([&] { return openAlert() != nullptr && looks.alerts.back().message == message; }))
            << message;
        // One modal component means that the later alerts wait in the queue and are not stacked
        // behind this one.
        EXPECT_EQ(openModalCount(), 1) << message;
        press(looks.alerts.back().button);
    }
    EXPECT_TRUE(dispatchUntil([] { return openModalCount() == 0; }));
    EXPECT_EQ(looks.alerts.size(), 3u);
}

TEST_F(AlertQueueTest, OnlyTheFirstOfTwoButtonsRunsTheAnswer)
{
    struct Case
    {
        const char* pressed;
        bool answered;
    };
    for (const auto& test : {Case{"Put It Back", true}, Case{"Keep As Is", false}})
    {
        bool answered = false;
        queue->askError("Put it back?", "Put It Back", "Keep As Is", [&] { answered = true; });
        // Raised after the question: it opens only once the question's answer has run.
        queue->showError("after");
        ASSERT_TRUE(dispatchUntil([&] { return openAlert() != nullptr; })) << test.pressed;
        press(test.pressed);
        ASSERT_TRUE(
            dispatchUntil([&] { return openAlert() != nullptr && looks.alerts.back().message == "after"; }))
            << test.pressed;
        // Checked only once "after" is open. By then the answer had its turn to run, so a false
        // for "Keep As Is" is a real result and not just an early look.
        EXPECT_EQ(answered, test.answered) << test.pressed;
        press("OK");
        ASSERT_TRUE(dispatchUntil([] { return openModalCount() == 0; }));
    }
}

TEST_F(AlertQueueTest, AQueueThatGoesClosesItsAlertDropsTheWaitingOnesAndAnswersNothing)
{
    bool answered = false;
    queue->askError("Put it back?", "Put It Back", "Keep As Is", [&] { answered = true; });
    queue->showError("waiting");
    ASSERT_TRUE(dispatchUntil([] { return openAlert() != nullptr; }));
    // A SafePointer turns null when its component is deleted, so it can be compared after the
    // queue has gone.
    const juce::Component::SafePointer<juce::AlertWindow> shown(openAlert());

    queue.reset();
    EXPECT_EQ(shown, nullptr) << "the alert window went with its queue";
    ASSERT_TRUE(dispatchUntil([] { return openModalCount() == 0; }));
    // A later alert opens and closes: by then any call left behind would have run.
    AlertQueue later;
    later.showError("later");
    ASSERT_TRUE(dispatchUntil([] { return openAlert() != nullptr; }));
    press("OK");
    ASSERT_TRUE(dispatchUntil([] { return openModalCount() == 0; }));
    EXPECT_FALSE(answered);
    // The question and "later" make two; "waiting" would have been a third.
    ASSERT_EQ(looks.alerts.size(), 2u);
    EXPECT_EQ(looks.alerts[1].message, "later") << "the waiting alert was dropped";
}

TEST_F(AlertQueueTest, TheFocusComesBackToItsComponentWhenTheLastOfTheAlertsCloses)
{
    juce::Component window;
    juce::Component field;
    field.setWantsKeyboardFocus(true);
    window.addAndMakeVisible(field);
    field.setBounds(10, 10, 50, 20);
    window.setBounds(40, 40, 200, 100);
    // A component can take the keyboard focus only while it is showing, so the window needs a
    // place on the desktop.
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    ASSERT_TRUE(dispatchUntil([&] { return window.isShowing(); }));
    field.grabKeyboardFocus();
    ASSERT_TRUE(dispatchUntil([&] { return field.hasKeyboardFocus(false); }));

    queue->showError("first");
    queue->showError("second");
    ASSERT_TRUE(dispatchUntil([] { return openAlert() != nullptr; }));
    press("OK");
    // The count of two tells the second alert from the first, which may still be open just after
    // the press.
    ASSERT_TRUE(dispatchUntil([&] { return looks.alerts.size() == 2 && openAlert() != nullptr; }));
    EXPECT_FALSE(field.hasKeyboardFocus(false)) << "the second alert has the keys";
    press("OK");
    ASSERT_TRUE(dispatchUntil([] { return openModalCount() == 0; }));
    EXPECT_TRUE(field.hasKeyboardFocus(false));
}

TEST_F(AlertQueueTest, TheAlertDrawsItsWholeIconInTheSkinsAccentAndOpensOnTheScreen)
{
    // The active window sits in the screen's bottom-right corner, mostly off the screen.
    const auto area = primaryUserArea();
    juce::ResizableWindow window("Lowrig Editor", juce::Colours::black, true);
    // Only 60 by 40 pixels of the window are on the screen, so an alert simply centred over it
    // would fall outside the area checked below.
    window.setBounds(area.getRight() - 60, area.getBottom() - 40, 640, 426);
    window.setVisible(true);
    ASSERT_TRUE(dispatchUntil([&] { return window.isShowing(); }));
    window.toFront(true);

    queue->showError("Failed to import cabinet: 22050 Hz is not one of 44100, 48000, 88200, 96000, "
                     "176400, 192000 Hz");
    ASSERT_TRUE(dispatchUntil([] { return openAlert() != nullptr && openAlert()->isShowing(); }));
    auto* alert = openAlert();
    EXPECT_TRUE(area.contains(alert->getScreenBounds())) << alert->getScreenBounds().toString();

    const auto image = alert->createComponentSnapshot(alert->getLocalBounds());
    const auto isAccent = [](juce::Colour c)
    {
        // The tolerance of 24 per channel accepts slightly blended pixels, and the alpha limit
        // leaves out the faint ones at the icon's outline.
        return c.getAlpha() > 200 && std::abs(c.getRed() - 0xe3) < 24 && std::abs(c.getGreen() - 0x9b) < 24 &&
               std::abs(c.getBlue() - 0x2d) < 24;
    };
    int accent = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // An accent pixel within 3 pixels of the border would mean that the icon is cut off or
            // pushed against the edge.
            const auto onEdge = x < 3 || y < 3 || x >= image.getWidth() - 3 || y >= image.getHeight() - 3;
            if (isAccent(image.getPixelAt(x, y)))
            {
                ++accent;
                EXPECT_FALSE(onEdge) << "the icon reaches the edge at " << x << ", " << y;
            }
        }
    // A triangle 52 pixels wide and high covers about 52 * 52 / 2 = 1352 pixels, so 400 leaves
    // room for the sign inside it and for blended edges.
    EXPECT_GT(accent, 400) << "a warning triangle of about 52 pixels";
    press("OK");
}
