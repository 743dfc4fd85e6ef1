#include "UI/Main/ControlValues.h"

#include "Bundles/JuceText.h"

#include "UI/Widgets/GestureSteps.h"

#include <cmath>
#include <regex>

using Lowrig::ParameterInfo;

double valueStep(const ParameterInfo& info)
{
    const auto scale = info.displayScale != 0.0 ? std::abs(info.displayScale) : 1.0;
    return std::pow(10.0, -info.decimals) / scale;
}

double steppedValue(const ParameterInfo& info, double value)
{
    const auto step = valueStep(info);
    // The range's ends may lie between steps; the nearest step inside the range is taken.
    auto stepped = roundedToStep(juce::jlimit(info.minimum.value, info.maximum.value, value), 0.0, step);
    if (stepped > info.maximum.value)
        stepped -= step;
    if (stepped < info.minimum.value)
        stepped += step;
    return stepped + 0.0;
}

juce::String displayText(const ParameterInfo& info, double value)
{
    const auto shown = roundedToStep(value, 0.0, valueStep(info));
    return Lowrig::juceText(Lowrig::LowrigParamMap::formatValue(info, shown), "Parameter value");
}

std::optional<double> typedValue(const ParameterInfo& info, const juce::String& text)
{
    auto number = text.trim();
    if (info.units.has_value())
    {
        const auto units = Lowrig::juceText(*info.units, "Parameter units");
        if (units.isNotEmpty() && number.endsWithIgnoreCase(units))
            number = number.dropLastCharacters(units.length()).trimEnd();
    }
    number = number.replaceCharacter(',', '.');
    static const std::regex plainNumber(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
    if (!std::regex_match(number.toStdString(), plainNumber))
        return std::nullopt;
    const auto parsed = number.getDoubleValue();
    if (std::isnan(parsed))
        return std::nullopt;
    const auto scale = info.displayScale != 0.0 ? info.displayScale : 1.0;
    return steppedValue(info, parsed / scale);
}

std::optional<size_t> choiceIndex(const ParameterInfo& info, double value)
{
    for (size_t i = 0; i < info.choices.size(); ++i)
        if (static_cast<int64_t>(info.choices[i].value.value) == static_cast<int64_t>(value))
            return i;
    return std::nullopt;
}

juce::PopupMenu choiceMenu(const ParameterInfo& info, double currentValue)
{
    juce::PopupMenu menu;
    const auto current = choiceIndex(info, currentValue);
    for (size_t i = 0; i < info.choices.size(); ++i)
        menu.addItem(static_cast<int>(i) + 1, Lowrig::juceText(info.choices[i].name, "Choice name"), true,
                     current == i);
    return menu;
}
