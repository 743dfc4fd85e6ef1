#include "EditorService/ParameterText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <regex>

namespace Lowrig
{

namespace
{
std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// value rounded to a whole number of steps; unchanged when step is 0. Never -0.
double roundedToStep(double value, double step)
{
    if (!(step > 0.0) || !std::isfinite(value))
        return value;
    return std::round(value / step) * step + 0.0;
}

ParameterValue valueOfKind(const ParameterInfo& info, double number)
{
    if (info.valueType == LowrigParamMap::FloatValue)
        return {ParameterValue::Float, number};
    return {ParameterValue::Integer, std::round(number) + 0.0};
}

std::optional<TypedValue> parsedChoice(const ParameterInfo& info, const std::string& given)
{
    for (const auto& choice : info.choices)
        if (lowerCase(choice.name) == lowerCase(given))
            return TypedValue{choice.value, true};
    return std::nullopt;
}

std::optional<TypedValue> parsedNumber(const ParameterInfo& info, std::string number)
{
    if (info.units && !info.units->empty() && number.size() >= info.units->size() &&
        lowerCase(number.substr(number.size() - info.units->size())) == lowerCase(*info.units))
        number = trimmed(number.substr(0, number.size() - info.units->size()));
    std::replace(number.begin(), number.end(), ',', '.');
    static const std::regex plainNumber(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
    if (!std::regex_match(number, plainNumber))
        return std::nullopt;
    // The pattern leaves strtod only plain decimals, read with the C locale's point.
    const double shown = std::strtod(number.c_str(), nullptr);
    const double scale = info.displayScale != 0.0 ? info.displayScale : 1.0;
    const double value = shown / scale;
    const double onStep = roundedToStep(value, valueStep(info));
    const bool inRange =
        std::isfinite(onStep) && onStep >= info.minimum.value - 1e-9 && onStep <= info.maximum.value + 1e-9;
    return TypedValue{valueOfKind(info, steppedValue(info, value)), inRange};
}
} // namespace

const std::vector<ParameterName>& parameterNames()
{
    static const std::vector<ParameterName> names = {
        {PercentA, "Percent A", "percent-a"}, {PercentB, "Percent B", "percent-b"},
        {LevelDb, "Level", "level"},          {OutputSelect, "Output", "output"},
        {StageSelectA, "Stage A", "stage-a"}, {StageSelectB, "Stage B", "stage-b"},
        {AmpType1, "Amp 1", "amp-1"},         {AmpType2, "Amp 2", "amp-2"},
        {AmpType3, "Amp 3", "amp-3"},
    };
    return names;
}

const ParameterName& parameterName(LowrigParamID id)
{
    const auto& names = parameterNames();
    const auto found =
        std::find_if(names.begin(), names.end(), [id](const ParameterName& name) { return name.id == id; });
    static const ParameterName unknown = {id, "?", "?"};
    return found != names.end() ? *found : unknown;
}

std::optional<LowrigParamID> findParameterByCommandName(const std::string& text)
{
    const std::string wanted = lowerCase(text);
    for (const ParameterName& name : parameterNames())
        if (wanted == name.commandName || wanted == std::to_string(static_cast<int>(name.id)))
            return name.id;
    return std::nullopt;
}

std::string commandNameList()
{
    std::string list;
    for (const ParameterName& name : parameterNames())
        list += std::string(list.empty() ? "" : ", ") + name.commandName;
    return list;
}

double valueStep(const ParameterInfo& info)
{
    const auto scale = info.displayScale != 0.0 ? std::abs(info.displayScale) : 1.0;
    return std::pow(10.0, -info.decimals) / scale;
}

double steppedValue(const ParameterInfo& info, double value)
{
    const auto step = valueStep(info);
    // The range's ends may lie between steps; the nearest step inside the range is taken.
    auto stepped = roundedToStep(std::clamp(value, info.minimum.value, info.maximum.value), step);
    if (stepped > info.maximum.value)
        stepped -= step;
    if (stepped < info.minimum.value)
        stepped += step;
    return stepped + 0.0;
}

std::optional<size_t> choiceIndex(const ParameterInfo& info, double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    for (size_t i = 0; i < info.choices.size(); ++i)
        if (static_cast<int64_t>(info.choices[i].value.value) == static_cast<int64_t>(value))
            return i;
    return std::nullopt;
}

std::string choiceName(const ParameterInfo& info, double value)
{
    const auto index = choiceIndex(info, value);
    return index ? info.choices[*index].name : std::string();
}

std::string shownValue(const ParameterInfo& info, double value)
{
    if (auto name = choiceName(info, value); !name.empty())
        return name;
    return LowrigParamMap::formatValue(info, roundedToStep(value, valueStep(info)));
}

std::string rangeText(const ParameterInfo& info)
{
    if (!info.choices.empty())
    {
        std::string names;
        for (const auto& choice : info.choices)
            names += (names.empty() ? "\"" : ", \"") + choice.name + "\"";
        return "one of " + names;
    }
    return "from " + LowrigParamMap::formatValue(info, info.minimum.value) + " to " +
           LowrigParamMap::formatValue(info, info.maximum.value);
}

std::optional<TypedValue> parseShownValue(const ParameterInfo& info, const std::string& text)
{
    const std::string given = trimmed(text);
    if (!info.choices.empty())
        return parsedChoice(info, given);
    return parsedNumber(info, given);
}

} // namespace Lowrig
