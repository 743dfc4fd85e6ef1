#pragma once

#include "DispatchUntil.h"
#include "MenuKeys.h"
#include "SyntheticMouse.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include <unistd.h>

namespace juce
{
template <typename T>
void PrintTo(const Rectangle<T>& r, std::ostream* os)
{
    *os << r.toString();
}
template <typename T>
void PrintTo(const Point<T>& p, std::ostream* os)
{
    *os << p.toString();
}
} // namespace juce

// Makes Xlib ignore protocol errors instead of ending the process.
void ignoreXErrors();

// Sends the peer's window a left click at position (in the peer's coordinates) and leaves both
// events waiting in Xlib's queue, with nothing left to read on the display connection.
void queueClickInXlib(juce::ComponentPeer& peer, juce::Point<int> position);

// JUCE's GUI for the whole test process, created on the thread that runs the tests, which thus
// becomes the message thread. JUCE ignores X errors only inside an application; without a window
// manager some of its property queries fail, and Xlib's default handler would end the process.
class JuceGUIEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        ignoreXErrors();
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void TearDown() override { gui.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

// A settings file in a fresh temporary folder, reopened from disk by reopen() as the next run of
// the program would see it.
class TemporarySettings
{
public:
    TemporarySettings() : folder(freshFolder()) { reopen(); }
    ~TemporarySettings()
    {
        settings.reset();
        folder.deleteRecursively();
    }

    juce::PropertiesFile& get() { return *settings; }
    juce::File file() const { return folder.getChildFile("settings.xml"); }

    void reopen()
    {
        if (settings != nullptr)
            settings->saveIfNeeded();
        settings = std::make_unique<juce::PropertiesFile>(file(), juce::PropertiesFile::Options());
    }

private:
    // Test programs run side by side share the temporary folder, and a free name seen by two of
    // them at once would give both the same settings file: the name carries this process's id.
    static juce::File freshFolder()
    {
        static int made = 0;
        auto fresh = juce::File::getSpecialLocation(juce::File::tempDirectory)
                         .getChildFile("lowrig-window-test-" + juce::String(static_cast<int>(getpid())) +
                                       "-" + juce::String(++made));
        // Left by an ended process whose id this one now has.
        fresh.deleteRecursively();
        fresh.createDirectory();
        return fresh;
    }

    juce::File folder;
    std::unique_ptr<juce::PropertiesFile> settings;
};

// The primary display's user area; the window tests need an X server with one screen.
inline juce::Rectangle<int> primaryUserArea()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    return display != nullptr ? display->userArea : juce::Rectangle<int>();
}

// The first size of the editor's window on the screens the tests run on: the largest whole or half
// zoom of 640 x 426 within two thirds of the screen and twice the skin's size.
inline std::optional<juce::Point<int>> firstWindowSizeFor(juce::Rectangle<int> screen)
{
    const std::pair<juce::Point<int>, juce::Point<int>> known[] = {
        {{1280, 800}, {640, 426}},   // 853 x 533 of room: zoom 1
        {{1600, 1000}, {960, 639}},  // 1066 x 666: zoom 1.5
        {{1920, 1080}, {960, 639}},  // 1280 x 720: zoom 1.5
        {{2560, 1600}, {1280, 852}}, // 1706 x 1066 would take 2.5; twice the skin is the largest
    };
    for (const auto& [size, window] : known)
        if (screen.getWidth() == size.x && screen.getHeight() == size.y)
            return window;
    return std::nullopt;
}

// A synthetic pointer drag on a component, delivered through its own mouse handlers.
inline void dragComponent(juce::Component& target, juce::Point<float> from, juce::Point<float> to)
{
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const auto event = [&](juce::Point<float> position, bool dragged)
    {
        return juce::MouseEvent(source, position, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f,
                                0.0f, 0.0f, &target, &target, now, from, now, 1, dragged);
    };
    target.mouseDown(event(from, false));
    target.mouseDrag(event(to, true));
    target.mouseUp(event(to, true));
}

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
        windows.emplace_back(alert);
        if (!answers)
            return alert;
        juce::MessageManager::callAsync(
            [safe = juce::Component::SafePointer<juce::Component>(alert)]
            {
                if (safe != nullptr)
                    safe->exitModalState(1);
            });
        return alert;
    }

    std::vector<Alert> alerts;
    std::vector<juce::Component::SafePointer<juce::AlertWindow>> windows;
    // False: alerts stay open until the test presses their buttons.
    bool answers = true;
};

// The button of alert labelled text, or null.
inline juce::Button* alertButton(juce::AlertWindow& alert, const juce::String& text)
{
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::Button*>(child);
            button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}

inline void click(juce::Component& button)
{
    const juce::Point<float> at{5, 5};
    button.mouseDown(mouseEventAt(button, at, at));
    button.mouseUp(mouseEventAt(button, at, at));
}
