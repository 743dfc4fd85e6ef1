#include "SimulatedEditorRig.h"
#include "SyntheticMouse.h"
#include "UI/Widgets/FilmStripKnob.h"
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
const auto* const environment = testing::AddGlobalTestEnvironment(new JuceGuiEnvironment);

using MainWindowTest = MainComponentTest;
} // namespace

TEST_F(MainWindowTest, ChoosingTubeAmpSendsThreeForAmpTypeTwoAndTheSelectorShowsIt)
{
    createConnected();
    auto& selector = widget<SimpleImageButton>("514");
    ASSERT_EQ(selector.getText(), "NONE");

    chooseInOpenMenu(4);
    click(selector);

    EXPECT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::AmpType2, 3.0f); }));
    EXPECT_TRUE(dispatchUntil([&] { return selector.getText() == "TUBE AMP"; }));
}

TEST_F(MainWindowTest, DismissingASelectorMenuSendsNothing)
{
    createConnected();
    auto& selector = widget<SimpleImageButton>("520");
    juce::MessageManager::callAsync([] { juce::PopupMenu::dismissAllActiveMenus(); });
    click(selector);
    // A write queued after the menu closed: once the device has it, a write from the menu would
    // have arrived before it.
    ASSERT_TRUE(rig.service().setParameterValue(Lowrig::LevelDb, {ParameterValue::Float, -4.0}).ok);
    ASSERT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::LevelDb, -4.0f); }));
    const auto received = rig.device.receivedParameters();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].address, Lowrig::LevelDb);
    EXPECT_EQ(selector.getText(), "OUT");
}

TEST_F(MainWindowTest, ARefusedWriteShowsTheErrorAlert)
{
    AnsweringLookAndFeel answers;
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
    std::thread worker(
        [this]
        {
            main->setError("first %d", 1);
            main->setError("%s", "second");
        });
    worker.join();
    const char* noFormat = nullptr;
    main->setError(noFormat);
    main->setError("%s", std::string(600, 'x').c_str());

    ASSERT_TRUE(dispatchUntil([&] { return answers.alerts.size() == 4; }));
    EXPECT_EQ(answers.alerts[0].message, "first 1");
    EXPECT_EQ(answers.alerts[1].message, "second");
    EXPECT_EQ(answers.alerts[2].message, "");
    EXPECT_EQ(answers.alerts[3].message, juce::String(std::string(511, 'x')));
    for (const auto& alert : answers.alerts)
        EXPECT_EQ(alert.othersOpen, 0) << alert.message;
}

TEST_F(MainWindowTest, TheUpdatePassGoesOnWhileAnErrorsAlertIsOpen)
{
    AnsweringLookAndFeel answers;
    answers.answers = false;
    create();
    bool ranLater = false;
    main->setError("Failed to load firmware");
    main->postToMessageThread([&] { ranLater = true; });

    ASSERT_TRUE(dispatchUntil([&] { return ranLater; })) << "a later call waited for the alert";
    ASSERT_EQ(answers.windows.size(), 1u);
    ASSERT_NE(answers.windows[0], nullptr);
    EXPECT_TRUE(answers.windows[0]->isCurrentlyModal());
    auto* ok = alertButton(*answers.windows[0], "OK");
    ASSERT_NE(ok, nullptr);
    ok->triggerClick();
    EXPECT_TRUE(dispatchUntil([&] { return answers.windows[0] == nullptr; }));
}

TEST_F(MainWindowTest, TheTitleBarButtonsMaximiseAndRestoreTheWindow)
{
    create();
    auto* content = main.release();
    ZoomWindow window("Lowrig Editor", nullptr, content, juce::Colours::black, 640, 426, 320, 213);
    content->onMaximise = [&window]
    {
        window.toggleMaximised();
    };
    window.setVisible(true);
    ASSERT_TRUE(dispatchUntil([&] { return window.isShowing(); }));
    const auto normal = window.getBounds();

    auto* maximise = dynamic_cast<SimpleImageButton*>(content->findChildWithID("maximise"));
    ASSERT_NE(maximise, nullptr);
    click(*maximise);
    EXPECT_TRUE(window.isMaximisedState());
    EXPECT_GT(window.getWidth(), normal.getWidth());
    EXPECT_FLOAT_EQ(content->getTransform().mat00, static_cast<float>(window.getWidth() / 640.0));

    click(*maximise);
    EXPECT_EQ(window.getBounds(), normal);
}

namespace
{
// The main component in a zoom window of width, shown and given the keyboard focus.
struct ShownWindow
{
    ShownWindow(std::unique_ptr<MainComponent>& main, int width)
        : content(main.release()),
          window("Lowrig Editor", nullptr, content, juce::Colours::black, 640, 426, 320, 213)
    {
        window.setSize(width, width * 426 / 640);
        window.setTopLeftPosition(40, 40);
        window.setVisible(true);
        EXPECT_TRUE(dispatchUntil([&] { return window.isShowing(); }));
    }

    MainComponent* content;
    ZoomWindow window;
};

juce::String focusedId()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr ? focused->getComponentID() : juce::String("(none)");
}
} // namespace

TEST_F(MainWindowTest, TabVisitsEveryControlInReadingOrderWithAFocusRing)
{
    createConnected();
    ShownWindow shown(main, 640);
    auto* peer = shown.window.getPeer();
    ASSERT_NE(peer, nullptr);
    const juce::StringArray expected{"maximise", "minimise", "close",    "519", "512",      "520",
                                     "518",      "517",      "516",      "515", "cabinet2", "514",
                                     "cabinet1", "513",      "cabinet0", "menu"};
    // Controls under the overlay take no focus: wait for the update pass that shows them.
    ASSERT_TRUE(dispatchUntil(
        [&]
        {
            for (const auto& id : expected)
                if (!shown.content->findChildWithID(id)->isEnabled())
                    return false;
            return true;
        }));
    shown.content->findChildWithID("menu")->grabKeyboardFocus();
    ASSERT_TRUE(dispatchUntil([] { return focusedId() == "menu"; }));

    juce::StringArray visited;
    for (int i = 0; i < expected.size(); ++i)
    {
        peer->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey));
        visited.add(focusedId());
    }
    EXPECT_EQ(visited.joinIntoString(" "), expected.joinIntoString(" "));

    // A knob reached by Tab draws the ring in the skin's accent at its edge; one clicked does not.
    auto* knob = shown.content->findChildWithID("512");
    const auto edge = [knob]
    {
        return knob->createComponentSnapshot(knob->getLocalBounds()).getPixelAt(knob->getWidth() / 2, 1);
    };
    knob->grabKeyboardFocus();
    EXPECT_NE(edge().getRed(), 0xe3);
    shown.content->findChildWithID("519")->grabKeyboardFocus();
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey));
    ASSERT_EQ(focusedId(), "512");
    EXPECT_EQ(edge().getRed(), 0xe3);
}

TEST_F(MainWindowTest, ReturnOpensTheSelectorsPopUpBelowItAtTheWindowsScale)
{
    createConnected();
    ShownWindow shown(main, 960);
    auto* selector = shown.content->findChildWithID("520");
    selector->grabKeyboardFocus();
    ASSERT_TRUE(dispatchUntil([] { return focusedId() == "520"; }));
    shown.window.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));

    ASSERT_TRUE(dispatchUntil([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    auto* menu = juce::Component::getCurrentlyModalComponent();
    const auto menuArea = menu->getScreenBounds();
    const auto selectorArea = selector->getScreenBounds();
    EXPECT_GE(menuArea.getY(), selectorArea.getBottom() - 1)
        << menuArea.toString() << " " << selectorArea.toString();
    EXPECT_GE(menuArea.getWidth(), selectorArea.getWidth());
    EXPECT_NEAR(juce::Component::getApproximateScaleFactorForComponent(menu), 1.5f, 0.01f);
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(dispatchUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
}

TEST_F(MainWindowTest, ATooltipWindowLivesOnlyWhileThePointerIsOverTheWindowAndShowsOverTheKnob)
{
    createConnected();
    ShownWindow shown(main, 960);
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
    EXPECT_LT(tipArea.getCentre().getDistanceFrom(knob->getScreenBounds().getCentre()),
              knob->getScreenBounds().getWidth() * 2)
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
    EXPECT_EQ(stage->getAccessibilityHandler()->getValueInterface()->getCurrentValueAsString(),
              stage->getText());
}
