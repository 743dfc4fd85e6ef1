/*
 * Turns a parameter's value into the text and the ticked menu a control shows. The reading of
 * values stays in Lowrig's functions; the code here converts names to JUCE strings.
 */
#include "UI/Main/ControlValues.h"

#include "Bundles/JuceText.h"
#include "EditorService/ParameterText.h"

using Lowrig::ParameterInfo;

juce::String displayText(const ParameterInfo& info, double value)
{
    return Lowrig::juceText(Lowrig::shownValue(info, value), "Parameter value");
}

juce::String choiceText(const ParameterInfo& info, double value)
{
    const auto index = Lowrig::choiceIndex(info, value);
    return index ? Lowrig::juceText(info.choices[*index].name, "Choice name") : juce::String();
}

juce::PopupMenu choiceMenu(const ParameterInfo& info, double currentValue)
{
    juce::PopupMenu menu;
    const auto current = Lowrig::choiceIndex(info, currentValue);
    // Item ids are index + 1, because JUCE's menus report 0 for a dismissal: choices[2] gets id 3.
    for (size_t i = 0; i < info.choices.size(); ++i)
        menu.addItem(static_cast<int>(i) + 1, Lowrig::juceText(info.choices[i].name, "Choice name"), true,
                     current == i);
    return menu;
}
