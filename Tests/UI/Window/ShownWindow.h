#pragma once

#include "DispatchUntil.h"
#include "UI/Main/MainComponent.h"
#include "UI/Window/ZoomWindow.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The main component in a zoom window of width, shown, so that keys reach it through the
// window's peer. The window owns the component from here on.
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

    // Gives child the focus and presses key on the window, as the keyboard does.
    void press(const juce::String& childID, const juce::KeyPress& key)
    {
        content->findChildWithID(childID)->grabKeyboardFocus();
        window.getPeer()->handleKeyPress(key);
    }

    template <typename Widget>
    Widget& widget(const juce::String& childID)
    {
        auto* found = dynamic_cast<Widget*>(content->findChildWithID(childID));
        EXPECT_NE(found, nullptr) << childID;
        return *found;
    }

    MainComponent* content;
    ZoomWindow window;
};

// The component id of the component with the keyboard focus; "(none)" when none has it.
inline juce::String focusedID()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr ? focused->getComponentID() : juce::String("(none)");
}
