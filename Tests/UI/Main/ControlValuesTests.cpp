/*
 * Checks that a choice menu lists the names of a parameter's choices in order and ticks just the
 * one whose value is passed in: 5 ticks AMP.
 */
#include "UI/Main/ControlValues.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ChoiceMenu, TicksTheCurrentChoiceOnly)
{
    Lowrig::LowrigParamMap map;
    const auto info = *map.findParameter(Lowrig::StageSelectB);
    const auto menu = choiceMenu(info, 5.0);
    std::vector<std::pair<juce::String, bool>> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        items.emplace_back(it.getItem().text, it.getItem().isTicked);
    const std::vector<std::pair<juce::String, bool>> expected{
        {"BLEND", false}, {"AMP", true}, {"CAB", false}};
    EXPECT_EQ(items, expected);
}
