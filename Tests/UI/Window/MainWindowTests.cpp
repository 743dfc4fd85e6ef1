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

// Records every alert the program opens and presses its button as soon as the alert's modal loop
// runs, so that a test sees each alert come and go.
class AnsweringLookAndFeel : public juce::LookAndFeel_V4
{
public:
    struct Alert
    {
        juce::String title, message, button;
        juce::MessageBoxIconType icon;
        int othersOpen;
    };

    AnsweringLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel(this); }
    ~AnsweringLookAndFeel() override { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }

    juce::AlertWindow* createAlertWindow(const juce::String& title, const juce::String& message,
                                         const juce::String& button1, const juce::String& button2,
                                         const juce::String& button3, juce::MessageBoxIconType icon,
                                         int buttons, juce::Component* associated) override
    {
        alerts.push_back({title, message, button1, icon,
                          juce::ModalComponentManager::getInstance()->getNumModalComponents()});
        auto* alert = LookAndFeel_V4::createAlertWindow(title, message, button1, button2, button3, icon,
                                                        buttons, associated);
        juce::MessageManager::callAsync(
            [safe = juce::Component::SafePointer<juce::Component>(alert)]
            {
                if (safe != nullptr)
                    safe->exitModalState(1);
            });
        return alert;
    }

    std::vector<Alert> alerts;
};

// Presses keys in the menu that is open now: downs times the down arrow, then Return.
void chooseInOpenMenu(int downs)
{
    juce::MessageManager::callAsync(
        [downs]
        {
            auto* menu = juce::Component::getCurrentlyModalComponent();
            ASSERT_NE(menu, nullptr);
            for (int i = 0; i < downs; ++i)
                menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
            menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        });
}

void click(juce::Component& button)
{
    const juce::Point<float> at{5, 5};
    button.mouseDown(mouseEventAt(button, at, at));
    button.mouseUp(mouseEventAt(button, at, at));
}

using MainWindowTest = MainComponentTest;
} // namespace

TEST_F(MainWindowTest, ChoosingTubeAmpSendsThreeForAmpTypeTwoAndTheSelectorShowsIt)
{
    createConnected();
    auto& selector = widget<SimpleImageButton>("514");
    ASSERT_EQ(selector.getText(), "SOLID STATE");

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
    ASSERT_TRUE(rig.service.setParameterValue(Lowrig::LevelDb, {ParameterValue::Float, -4.0}).ok);
    ASSERT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::LevelDb, -4.0f); }));
    const auto received = rig.device.receivedParameters();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].address, Lowrig::LevelDb);
    EXPECT_EQ(selector.getText(), "OUT+XLR");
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
