#include "UI/Main/ControlValues.h"

#include "EditorService/ParameterText.h"

using Lowrig::ParameterInfo;

juce::String displayText(const ParameterInfo& info, double value)
{
    return juce::String::fromUTF8(Lowrig::shownValue(info, value).c_str());
}

juce::PopupMenu choiceMenu(const ParameterInfo& info, double currentValue)
{
    juce::PopupMenu menu;
    for (size_t i = 0; i < info.choices.size(); ++i)
    {
        const auto& choice = info.choices[i];
        const auto current = static_cast<int64_t>(choice.value.value) == static_cast<int64_t>(currentValue);
        menu.addItem(static_cast<int>(i) + 1, juce::String::fromUTF8(choice.name.c_str()), true, current);
    }
    return menu;
}
