/*
 * Drives the main window over a simulated device and checks what the user sees against what the
 * device receives. Input goes in as synthetic mouse events, as keys handed to the window's peer or
 * as menu choices arranged beforehand. Its effects arrive through the message loop, so tests wait
 * with dispatchUntil for a state rather than for a time. To show that something sent nothing, a
 * test makes a later write and looks at the whole list received. Tests about focus, scale or
 * screen position put the content in a shown window first.
 */
#include "ShownWindow.h"
#include "SimulatedEditorRig.h"
#include "SyntheticMouse.h"
#include "UI/Overlay/InfoPanel.h"
#include "UI/Widgets/FilmStripKnob.h"
#include "UI/Widgets/SimpleEditLabel.h"
#include "UI/Widgets/SimpleImageButton.h"
#include "UI/Widgets/SimpleLabel.h"
#include "UI/Window/ZoomWindow.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using Lowrig::ParameterValue;

namespace
{
// Registered while globals are initialised, which is before the tests run. GoogleTest takes
// ownership of the environment, so it must not be deleted here.
const auto* const environment = testing::AddGlobalTestEnvironment(new JuceGUIEnvironment);

using MainWindowTest = MainComponentTest;
} // namespace

TEST_F(MainWindowTest, ChoosingTubeAmpSendsThreeForAmpTypeTwoAndTheSelectorShowsIt)
{
    createConnected();
    auto& selector = widget<SimpleImageButton>("514");
    ASSERT_EQ(selector.getText(), "NONE");

    // Arranged before the click, because the click is what opens the menu.
    chooseInOpenMenu(4);
    click(selector);

    // The fourth entry is sent as 3, since the choices count from 0.
    EXPECT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::AmpType2, 3.0f); }));
    EXPECT_TRUE(dispatchUntil([&] { return selector.getText() == "TUBE AMP"; }));
}

TEST_F(MainWindowTest, DismissingASelectorMenuSendsNothing)
{
    createConnected();
    auto& selector = widget<SimpleImageButton>("520");
    // Queued before the click, so that it runs from the message loop once the menu is open.
    juce::MessageManager::callAsync([] { juce::PopupMenu::dismissAllActiveMenus(); });
    click(selector);
    // A write queued after the menu closed: once the device has it, a write from the menu would
    // have arrived before it.
    ASSERT_TRUE(rig.service().setParameterValue(Lowrig::LevelDb, {ParameterValue::Float, -4.0}).ok);
    ASSERT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::LevelDb, -4.0f); }));
    const auto received = rig.device.receivedParameters();
    // Only the level written by the test itself may be there; a write from the menu would make
    // two.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].address, Lowrig::LevelDb);
    EXPECT_EQ(selector.getText(), "OUT");
}

TEST_F(MainWindowTest, ARefusedWriteShowsTheErrorAlert)
{
    AnsweringLookAndFeel answers;
    // Unlike createConnected(), this leaves the window without a connected device, so the knob's
    // write is refused.
    create();
    ASSERT_TRUE(dispatchUntil([&] { return widget<SimpleLabel>("statusLine").getText().isNotEmpty(); }));
    auto& knob = widget<FilmStripKnob>("512");
    const juce::Point<float> press{30, 30};
    knob.mouseDown(mouseEventAt(knob, press, press));
    knob.mouseDrag(dragEvent(knob, press, 0, 20));

    ASSERT_TRUE(dispatchUntil([&] { return answers.alerts.size() == 1; }));
    EXPECT_EQ(answers.alerts[0].title, "Error");
    EXPECT_EQ(answers.alerts[0].message, "Failed to set parameter");
    EXPECT_EQ(answers.alerts[0].button, "OK");
    EXPECT_EQ(answers.alerts[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_NEAR(knob.getValue(), 0.9, 1e-9) << "the knob stays where it was dragged";
}

TEST_F(MainWindowTest, ErrorsRaisedOnAnyThreadShowOneAlertAfterAnotherInOrder)
{
    AnsweringLookAndFeel answers;
    create();
    // Both errors are raised off the message thread. Joining before the next calls fixes the
    // order, and as the loop does not run meanwhile, all four errors are waiting when it starts.
    std::thread worker(
        [this]
        {
            main->setError("first %d", 1);
            main->setError("%s", "second");
        });
    worker.join();
    // A null format is accepted and shown as an empty message, and it keeps its place in the
    // order.
    const char* noFormat = nullptr;
    main->setError(noFormat);
    main->setError("%s", std::string(600, 'x').c_str());

    ASSERT_TRUE(dispatchUntil([&] { return answers.alerts.size() == 4; }));
    EXPECT_EQ(answers.alerts[0].message, "first 1");
    EXPECT_EQ(answers.alerts[1].message, "second");
    EXPECT_EQ(answers.alerts[2].message, "");
    // Of the 600 characters 511 are kept, which makes 512 with the terminating null.
    EXPECT_EQ(answers.alerts[3].message, juce::String(std::string(511, 'x')));
    // Each alert opens only after the one before it has closed, even though all four were raised
    // at once.
    for (const auto& alert : answers.alerts)
        EXPECT_EQ(alert.othersOpen, 0) << alert.message;
}

TEST_F(MainWindowTest, TheUpdatePassGoesOnWhileAnErrorsAlertIsOpen)
{
    AnsweringLookAndFeel answers;
    // The alert now stays open until the test itself presses OK.
    answers.answers = false;
    create();
    bool ranLater = false;
    main->setError("Failed to load firmware");
    // Posted after the error, so it can run during the alert only if the alert does not hold up
    // the message loop.
    main->postToMessageThread([&] { ranLater = true; });

    ASSERT_TRUE(dispatchUntil([&] { return ranLater; })) << "a later call waited for the alert";
    ASSERT_EQ(answers.windows.size(), 1u);
    ASSERT_NE(answers.windows[0], nullptr);
    EXPECT_TRUE(answers.windows[0]->isCurrentlyModal());
    auto* ok = alertButton(*answers.windows[0], "OK");
    ASSERT_NE(ok, nullptr);
    ok->triggerClick();
    // The recorded pointer turns null when the alert window is deleted, so it can be tested after
    // the alert has closed.
    EXPECT_TRUE(dispatchUntil([&] { return answers.windows[0] == nullptr; }));
}

TEST_F(MainWindowTest, TheTitleBarButtonsMaximiseAndRestoreTheWindow)
{
    create();
    // The fixture gives up the content so that the window can take it. From here main is null, and
    // the test goes on through the raw pointer.
    auto* content = main.release();
    ZoomWindow window("Lowrig Editor", nullptr, content, juce::Colours::black, 640, 426, 320, 213);
    // The content reaches its window only through this callback, which the maximise button
    // triggers.
    content->onMaximise = [&window]
    {
        window.toggleMaximised();
    };
    window.setVisible(true);
    ASSERT_TRUE(dispatchUntil([&] { return window.isShowing(); }));
    // Taken once the window is showing, because its place may still change while it is being
    // opened.
    const auto normal = window.getBounds();

    auto* maximise = dynamic_cast<SimpleImageButton*>(content->findChildWithID("maximise"));
    ASSERT_NE(maximise, nullptr);
    click(*maximise);
    EXPECT_TRUE(window.isMaximisedState());
    EXPECT_GT(window.getWidth(), normal.getWidth());
    // The content is scaled, not laid out anew: a window 1280 wide would give a factor of 2 over
    // the base width of 640.
    EXPECT_FLOAT_EQ(content->getTransform().mat00, static_cast<float>(window.getWidth() / 640.0));

    click(*maximise);
    EXPECT_EQ(window.getBounds(), normal);
}

TEST_F(MainWindowTest, TabVisitsEveryControlInReadingOrderWithAFocusRing)
{
    createConnected();
    ShownWindow shown(main, 640);
    auto* peer = shown.window.getPeer();
    ASSERT_NE(peer, nullptr);
    // The sixteen controls in order, then "menu" once more, which shows that Tab wraps round after
    // the last one.
    const juce::StringArray expected{"menu",     "519",      "512",      "520",   "518",      "517",
                                     "516",      "515",      "cabinet2", "514",   "cabinet1", "513",
                                     "cabinet0", "maximise", "minimise", "close", "menu"};
    // Controls under the overlay take no focus: wait for the update pass that shows them.
    ASSERT_TRUE(dispatchUntil(
        [&]
        {
            for (const auto& id : expected)
                if (!shown.content->findChildWithID(id)->isEnabled())
                    return false;
            return true;
        }));
    // Activated, the window hands the focus to its content, whose first Tab reaches MENU; Shift+Tab
    // from there reaches the last control.
    shown.window.grabKeyboardFocus();
    ASSERT_TRUE(shown.content->hasKeyboardFocus(false));
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ(focusedID(), "close");
    shown.window.grabKeyboardFocus();
    ASSERT_EQ(focusedID(), "close") << "the window leaves the focus where it is";
    // Puts the focus back on the content itself, so that the first Tab in the loop reaches "menu"
    // and not the control after "close".
    shown.content->grabKeyboardFocus();

    juce::StringArray visited;
    for (int i = 0; i < expected.size(); ++i)
    {
        peer->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey));
        visited.add(focusedID());
    }
    EXPECT_EQ(visited.joinIntoString(" "), expected.joinIntoString(" "));

    // A knob reached by Tab draws the ring in the skin's accent at its edge; one clicked does not.
    auto* knob = shown.content->findChildWithID("512");
    const auto edge = [knob]
    {
        // The pixel is in the middle of the top edge, one row in, where the ring passes.
        return knob->createComponentSnapshot(knob->getLocalBounds()).getPixelAt(knob->getWidth() / 2, 1);
    };
    knob->grabKeyboardFocus();
    EXPECT_NE(edge().getRed(), 0xe3);
    // "519" comes just before "512" in the order above, so a single Tab moves from it to the knob.
    shown.content->findChildWithID("519")->grabKeyboardFocus();
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey));
    ASSERT_EQ(focusedID(), "512");
    EXPECT_EQ(edge().getRed(), 0xe3);
}

TEST_F(MainWindowTest, ReturnOpensTheSelectorsPopUpBelowItAtTheWindowsScale)
{
    createConnected();
    // 960 is one and a half times the base width of 640, hence the scale of 1.5 expected of the
    // menu.
    ShownWindow shown(main, 960);
    auto* selector = shown.content->findChildWithID("520");
    selector->grabKeyboardFocus();
    ASSERT_TRUE(dispatchUntil([] { return focusedID() == "520"; }));
    shown.window.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));

    // An open pop-up menu is modal, which is how the test finds it.
    ASSERT_TRUE(dispatchUntil([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    auto* menu = juce::Component::getCurrentlyModalComponent();
    const auto menuArea = menu->getScreenBounds();
    const auto selectorArea = selector->getScreenBounds();
    // One pixel of overlap is allowed, as positions at a scale of 1.5 are rounded to whole pixels.
    EXPECT_GE(menuArea.getY(), selectorArea.getBottom() - 1)
        << menuArea.toString() << " " << selectorArea.toString();
    EXPECT_GE(menuArea.getWidth(), selectorArea.getWidth());
    EXPECT_NEAR(juce::Component::getApproximateScaleFactorForComponent(menu), 1.5f, 0.01f);
    juce::PopupMenu::dismissAllActiveMenus();
    // Waits until the menu has gone, so that it does not outlast the window it was opened from.
    ASSERT_TRUE(dispatchUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
}

TEST_F(MainWindowTest, ATooltipWindowLivesOnlyWhileThePointerIsOverTheWindowAndShowsOverTheKnob)
{
    createConnected();
    ShownWindow shown(main, 960);
    // Searches the children anew on each call. The tooltip window comes and goes with the pointer,
    // so a pointer kept from earlier could be stale.
    const auto tooltipWindow = [&]() -> juce::TooltipWindow*
    {
        for (auto* child : shown.content->getChildren())
            if (auto* tip = dynamic_cast<juce::TooltipWindow*>(child))
                return tip;
        return nullptr;
    };
    auto& desktop = juce::Desktop::getInstance();
    const auto outside = shown.window.getScreenBounds().getBottomRight() + juce::Point<int>(40, 40);
    desktop.setMousePosition(outside);
    // Moving the pointer may take effect only later, so the test waits until the desktop reports
    // the new place.
    ASSERT_TRUE(dispatchUntil([&] { return desktop.getMousePosition() == outside; }));
    EXPECT_EQ(tooltipWindow(), nullptr);

    auto* knob = shown.content->findChildWithID("512");
    desktop.setMousePosition(knob->getScreenBounds().getCentre());
    ASSERT_TRUE(dispatchUntil(
        [&]
        {
            auto* tip = tooltipWindow();
            return tip != nullptr && tip->isVisible();
        }));
    const auto tipArea = tooltipWindow()->getScreenBounds();
    const auto knobCentre = knob->getScreenBounds().getCentre();
    // Measures from the knob's centre to the nearest point of the tip, which is 0 if the tip
    // covers the centre. Less than one knob's width counts as being at the knob.
    EXPECT_LT(tipArea.getConstrainedPoint(knobCentre).getDistanceFrom(knobCentre),
              knob->getScreenBounds().getWidth())
        << tipArea.toString();

    desktop.setMousePosition(outside);
    ASSERT_TRUE(dispatchUntil([&] { return tooltipWindow() == nullptr; }));
}

TEST_F(MainWindowTest, ScreenReadersHearTheControlsNamesRolesAndValues)
{
    createConnected();
    ShownWindow shown(main, 640);
    struct Case
    {
        const char* id;
        const char* title;
        juce::AccessibilityRole role;
    };
    for (const auto& c : {Case{"512", "Percent A", juce::AccessibilityRole::slider},
                          Case{"518", "Stage B", juce::AccessibilityRole::comboBox},
                          Case{"cabinet1", "Cabinet 2", juce::AccessibilityRole::button},
                          Case{"close", "Close", juce::AccessibilityRole::button}})
    {
        auto* handler = shown.content->findChildWithID(c.id)->getAccessibilityHandler();
        ASSERT_NE(handler, nullptr) << c.id;
        EXPECT_EQ(handler->getTitle(), c.title) << c.id;
        EXPECT_EQ(handler->getRole(), c.role) << c.id;
    }
    // JUCE's label reads its text as the name; the component carries the parameter's.
    auto* level = shown.content->findChildWithID("517");
    EXPECT_EQ(level->getTitle(), "Level");
    EXPECT_EQ(level->getAccessibilityHandler()->getRole(), juce::AccessibilityRole::editableText);
    auto* stage = dynamic_cast<SimpleImageButton*>(shown.content->findChildWithID("518"));
    // Compared with the text on the button and not with a fixed word, so the check holds for
    // whichever choice the device reports.
    EXPECT_EQ(stage->getAccessibilityHandler()->getValueInterface()->getCurrentValueAsString(),
              stage->getText());
}

TEST_F(MainWindowTest, HomeAndEndMoveTheCaretWhileTheLevelIsTypedAndStepItOtherwise)
{
    createConnected();
    ShownWindow shown(main, 640);
    auto* peer = shown.window.getPeer();
    auto* level = dynamic_cast<SimpleEditLabel*>(shown.content->findChildWithID("517"));
    ASSERT_TRUE(dispatchUntil([&] { return level->isEnabled(); }));
    level->grabKeyboardFocus();
    ASSERT_TRUE(dispatchUntil([] { return focusedID() == "517"; }));

    // The first character typed opens the editor, and the second goes into it.
    for (const auto c : {'-', '1'})
        peer->handleKeyPress(juce::KeyPress(c, {}, c));
    auto* editor = level->getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::homeKey));
    EXPECT_EQ(editor->getCaretPosition(), 0);
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::endKey));
    // The caret is behind both characters of "-1", so the 2 typed next makes "-12". Left at the
    // start it would have made "2-1".
    EXPECT_EQ(editor->getCaretPosition(), 2);
    peer->handleKeyPress(juce::KeyPress('2', {}, '2'));
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::LevelDb, -12.0f); }));
    // The whole list of level writes is compared, so a step sent by Home or End would show up
    // beside the typed value.
    EXPECT_EQ(writesOf(Lowrig::LevelDb), std::vector<float>{-12.0f}) << "Home and End sent no value";

    // Return leaves the field with the focus; not typing, End goes to the top of the range.
    ASSERT_FALSE(level->isBeingEdited());
    EXPECT_EQ(focusedID(), "517");
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::endKey));
    // 12 is the top of the level's range of -24 to +12 dB.
    EXPECT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::LevelDb, 12.0f); }));
}

TEST_F(MainWindowTest, TheDragBarCannotPushTheWindowNorItsCloseButtonOffTheScreen)
{
    create();
    ShownWindow shown(main, 640);
    const auto area = primaryUserArea();
    auto* dragBar = shown.content->findChildWithID("dragBar");
    auto* close = shown.content->findChildWithID("close");
    // Pulls towards the bottom right, the top left and the top right in turn, each time from where
    // the last drag left the window.
    for (const juce::Point<float> by : {juce::Point<float>{5000, 5000}, {-5000, -5000}, {5000, -5000}})
    {
        dragComponent(*dragBar, {300, 30}, juce::Point<float>{300, 30} + by);
        EXPECT_TRUE(area.contains(shown.window.getBounds())) << shown.window.getBounds().toString();
        EXPECT_TRUE(area.contains(close->getScreenBounds())) << close->getScreenBounds().toString();
    }
}

TEST_F(MainWindowTest, WhenAnAlertClosesTheKeysGoToTheControlThatHadThemAndThenToTheOneClicked)
{
    AnsweringLookAndFeel answers;
    answers.answers = false;
    createConnected();
    ShownWindow shown(main, 640);
    auto* peer = shown.window.getPeer();
    auto* knobB = shown.content->findChildWithID("519");
    auto* knobA = shown.content->findChildWithID("512");
    ASSERT_TRUE(dispatchUntil([&] { return knobA->isEnabled() && knobB->isEnabled(); }));
    knobB->grabKeyboardFocus();
    ASSERT_TRUE(dispatchUntil([] { return focusedID() == "519"; }));

    shown.content->setError("Failed to import cabinet");
    // Also waits for the focus to leave "519". Without that, the check after closing could pass
    // although the focus had never moved.
    ASSERT_TRUE(dispatchUntil([&] { return answers.windows.size() == 1 && focusedID() != "519"; }));
    ASSERT_NE(answers.windows[0], nullptr);
    auto* ok = alertButton(*answers.windows[0], "OK");
    ASSERT_NE(ok, nullptr);
    ok->triggerClick();
    ASSERT_TRUE(dispatchUntil([&] { return answers.windows[0] == nullptr; }));
    EXPECT_EQ(focusedID(), "519");
    // The component's focus is back at once, but the window's own focus is given by the window
    // system and may come later.
    EXPECT_TRUE(dispatchUntil([&] { return peer->isFocused(); })) << "the window has the keys again";

    // A click on knob A takes the focus; the up arrow then moves knob A by one step.
    knobA->grabKeyboardFocus();
    ASSERT_EQ(focusedID(), "512");
    const auto before = dynamic_cast<FilmStripKnob*>(knobA)->getValue();
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_GT(dynamic_cast<FilmStripKnob*>(knobA)->getValue(), before);
    // Shows that the key's step also reached the device and did not only move the knob on screen.
    EXPECT_TRUE(dispatchUntil([&] { return !writesOf(Lowrig::PercentA).empty(); }));
}

TEST_F(MainWindowTest, AKeyboardOpenedSelectorMenuStartsOnTheTickedChoice)
{
    createConnected();
    ShownWindow shown(main, 640);
    // A disabled control takes no focus, so the key press has to wait until the device's state has
    // enabled the selector.
    ASSERT_TRUE(dispatchUntil([&] { return shown.content->findChildWithID("516")->isEnabled(); }));
    // Stage A holds DYNA (2): one down arrow from there is EQ (3), not the first choice.
    shown.press("516", juce::KeyPress(juce::KeyPress::returnKey));
    chooseInOpenMenu(1);
    EXPECT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::StageSelectA, 3.0f); }));
    // The menu has to be closed before the window under it is destroyed at the end of the test.
    ASSERT_TRUE(dispatchUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
}

TEST_F(MainWindowTest, TheArrowKeysStepAFocusedSelectorThroughItsChoicesAndStopAtTheEnds)
{
    createConnected();
    ShownWindow shown(main, 640);
    auto& output = shown.widget<SimpleImageButton>("520");
    ASSERT_TRUE(dispatchUntil([&] { return output.isEnabled(); }));
    ASSERT_EQ(output.getText(), "OUT") << "the first output choice";
    // OUT and OUT+XLR: Up and Left at the first send nothing, Down sends 1; Right at the last
    // sends nothing, Up 0.
    for (const auto key : {juce::KeyPress::upKey, juce::KeyPress::leftKey, juce::KeyPress::downKey})
        shown.press("520", juce::KeyPress(key));
    ASSERT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::OutputSelect, 1.0f); }));
    EXPECT_EQ(output.getText(), "OUT+XLR");
    for (const auto key : {juce::KeyPress::rightKey, juce::KeyPress::upKey})
        shown.press("520", juce::KeyPress(key));
    ASSERT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::OutputSelect, 0.0f); }));
    // Five keys were pressed but only two writes may be listed, in this order. A write from one of
    // the keys at either end would add an entry.
    EXPECT_EQ(writesOf(Lowrig::OutputSelect), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(output.getText(), "OUT");
}

TEST_F(MainWindowTest, CtrlQDoesWhatTheCloseButtonDoesFromAnyControlAndFromTheLevelsEditor)
{
    createConnected();
    ShownWindow shown(main, 640);
    int closes = 0;
    // Takes the place of the button's own action, so nothing closes during the test. The count
    // shows that Ctrl+Q runs the button's onClick.
    shown.widget<SimpleImageButton>("close").onClick = [&closes]
    {
        ++closes;
    };
    ASSERT_TRUE(dispatchUntil([&] { return shown.content->findChildWithID("512")->isEnabled(); }));
    // X delivers Ctrl+Q as the key q with the control character 0x11.
    const juce::KeyPress ctrlQ('q', juce::ModifierKeys::ctrlModifier, 0x11);
    shown.press("512", ctrlQ);
    EXPECT_EQ(closes, 1);

    shown.press("517", juce::KeyPress('4', {}, '4'));
    auto* editor = shown.widget<SimpleEditLabel>("517").getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    // Sent through the peer, so the key goes to the editor that has the focus at this point.
    shown.window.getPeer()->handleKeyPress(ctrlQ);
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(editor->getText(), "4") << "nothing typed";
}

TEST_F(MainWindowTest, MenusHelpExplainsTheChainTheTapsAndTheKeysAndEscapeGivesTheFocusBackToMenu)
{
    createConnected();
    ShownWindow shown(main, 640);
    auto& panel = shown.widget<InfoPanel>("infoPanel");
    ASSERT_FALSE(panel.isVisible());
    // Backup, Restore, Update Firmware, Update Firmware from File, then Help.
    chooseInOpenMenu(5);
    click(*shown.content->findChildWithID("menu"));
    ASSERT_TRUE(dispatchUntil([&] { return panel.isVisible(); }));
    EXPECT_EQ(panel.getHeading(), "Help");
    for (const auto* words :
         {"INPUT, GAIN, DYNA", "STAGE A", "STAGE B", "PERCENT A", "OUT+XLR", "-24 to +12 dB", "Double-click",
          "Shift", "Ctrl+Q", "Drop a WAV, AIFF or .cab file"})
        EXPECT_TRUE(panel.getText().contains(words)) << words;
    // The window may hand the focus back to where it was before the menu; the panel takes it.
    EXPECT_TRUE(dispatchUntil([&] { return panel.getTextEditor().hasKeyboardFocus(false); }));
    // The panel lies over the controls at the window's scale.
    EXPECT_TRUE(panel.getBounds().contains(shown.content->findChildWithID("512")->getBounds()));
    // At the base width of 640 the scale is 1; the limit just below it allows for rounding.
    EXPECT_GT(juce::Component::getApproximateScaleFactorForComponent(&panel), 0.99f);

    shown.window.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(panel.isVisible());
    // Closing the panel gives the focus to the button that its menu was opened from.
    EXPECT_EQ(focusedID(), "menu");
}

TEST_F(MainWindowTest, AboutNamesTheVersionTheLicenceAndTheSimulatedDeviceWhenItIsOne)
{
    createConnected();
    ShownWindow shown(main, 960);
    auto& panel = shown.widget<InfoPanel>("infoPanel");
    // Both states are tried in one window, so the text has to follow the current notice each time
    // the panel opens.
    for (const bool simulated : {false, true})
    {
        shown.content->setDeviceNotice({simulated});
        chooseInOpenMenu(6);
        click(*shown.content->findChildWithID("menu"));
        ASSERT_TRUE(dispatchUntil([&] { return panel.isVisible(); }));
        EXPECT_EQ(panel.getHeading(), "About");
        EXPECT_TRUE(panel.getText().contains("Lowrig Editor 1.2.1.0"));
        EXPECT_TRUE(panel.getText().contains("GNU General Public License, version 3"));
        // Compares with the flag itself: the words have to be missing in the first round and
        // present in the second.
        EXPECT_EQ(panel.getText().contains("simulated device"), simulated);
        EXPECT_NEAR(juce::Component::getApproximateScaleFactorForComponent(&panel), 1.5f, 0.01f);
        // Without this the panel would still be visible in the next round, and the wait there
        // would end before About had been opened again.
        panel.close();
    }
}

TEST_F(MainWindowTest, TooltipsSayWhatEachControlDoesRatherThanItsCaption)
{
    // The tooltips are there without a connected device, so none is set up.
    create();
    struct Case
    {
        const char* id;
        const char* says;
    };
    for (const auto& c : {Case{"512", "tap A"}, Case{"519", "tap B"}, Case{"517", "-24 to +12 dB"},
                          Case{"520", "OUT+XLR"}, Case{"516", "tap A"}, Case{"518", "BLEND, AMP or CAB"},
                          Case{"513", "slot 1"}, Case{"cabinet2", "drop a file"}, Case{"menu", "help"},
                          Case{"maximise", "screen"}, Case{"minimise", "Minimise"}, Case{"close", "Ctrl+Q"}})
    {
        auto* client = dynamic_cast<juce::TooltipClient*>(child(c.id));
        // Stops at a control that gives no tooltips, before the null pointer would be used.
        ASSERT_NE(client, nullptr) << c.id;
        const auto tip = client->getTooltip();
        EXPECT_TRUE(tip.contains(c.says)) << c.id << ": " << tip;
        // A tooltip that only repeats the control's title fails, even if the title happens to
        // contain the expected words.
        EXPECT_NE(tip, child(c.id)->getTitle()) << c.id;
    }
}
