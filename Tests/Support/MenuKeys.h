#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Presses keys in the menu that is open now: downs times the down arrow, then Return.
inline void chooseInOpenMenu(int downs)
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
