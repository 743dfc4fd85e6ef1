/*
 * Translates between what a user types or reads and the parameter ids and values of
 * LowrigParamMap. One constant table serves both name lookups, from text to id and back. For
 * values, shownValue and parseShownValue are counterparts: each tries the parameter's choices
 * first and treats the value as a number only otherwise. Refusals come back as text for the caller
 * to print; nothing is printed here.
 */
#include "ParameterNames.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

using Lowrig::LowrigParamMap;
using Lowrig::ParameterInfo;
using Lowrig::ParameterValue;

namespace
{
std::string lowerCase(std::string text)
{
    // tolower is undefined for negative values other than EOF, so the character is made unsigned
    // first.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text)
{
    // Blank text has to return early; after that the last non-blank is sure to exist. For "  50 "
    // first is 2 and the last is 3, which gives a length of 2.
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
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
} // namespace

const std::vector<NamedParameter>& namedParameters()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. An id without a row here cannot be found by name or number, and parameterName
    // gives "?" for it.
    static const std::vector<NamedParameter> names = {
        {"percent-a", Lowrig::PercentA},   {"percent-b", Lowrig::PercentB},
        {"level", Lowrig::LevelDb},        {"output", Lowrig::OutputSelect},
        {"stage-a", Lowrig::StageSelectA}, {"stage-b", Lowrig::StageSelectB},
        {"amp-1", Lowrig::AmpType1},       {"amp-2", Lowrig::AmpType2},
        {"amp-3", Lowrig::AmpType3},
    };
    return names;
}

std::optional<Lowrig::LowrigParamID> findParameterByName(const std::string& text)
{
    const std::string wanted = lowerCase(text);
    for (const NamedParameter& named : namedParameters())
    {
        // The number is compared as text, so "7" can match an id but "07" and "+7" cannot.
        if (wanted == named.name || wanted == std::to_string(static_cast<int>(named.id)))
            return named.id;
    }
    return std::nullopt;
}

const char* parameterName(Lowrig::LowrigParamID id)
{
    for (const NamedParameter& named : namedParameters())
    {
        if (named.id == id)
            return named.name;
    }
    return "?";
}

std::string shownValue(const ParameterInfo& info, const ParameterValue& value)
{
    for (const auto& choice : info.choices)
    {
        // A value equal to none of the choices falls through to the numeric form, so something is
        // shown for it too.
        if (choice.value.value == value.value)
            return choice.name;
    }
    return LowrigParamMap::formatValue(info, value.value);
}

bool parseShownValue(const ParameterInfo& info, const std::string& text, ParameterValue& value,
                     std::string& error)
{
    const std::string given = trimmed(text);
    if (!info.choices.empty())
    {
        for (const auto& choice : info.choices)
        {
            // The choice's stored value is taken whole, type included, so neither the scaling nor
            // the range check below applies to it.
            if (lowerCase(choice.name) == lowerCase(given))
            {
                value = choice.value;
                return true;
            }
        }
        error = "'" + text + "' is not a choice of this parameter: it takes " + rangeText(info);
        return false;
    }

    std::string number = given;
    // The unit is optional and its case is ignored. The size test keeps the subtraction from
    // wrapping when the text is shorter than the unit. "50 %" becomes "50" once the space left
    // behind is trimmed.
    if (info.units && number.size() >= info.units->size() &&
        lowerCase(number.substr(number.size() - info.units->size())) == lowerCase(*info.units))
        number = trimmed(number.substr(0, number.size() - info.units->size()));
    // A comma is taken as a decimal point, never as a thousands separator: "1,000.5" becomes
    // "1.000.5" and is refused below because strtod stops at the second point.
    for (char& c : number)
        c = c == ',' ? '.' : c;
    char* end = nullptr;
    const double shown = number.empty() ? 0.0 : std::strtod(number.c_str(), &end);
    // Empty text is tested first because end is still null then. Anything left after the number,
    // such as "50x", is refused.
    if (number.empty() || end != number.c_str() + number.size() || !std::isfinite(shown))
    {
        error = "'" + text + "' is not a number: this parameter takes " + rangeText(info);
        return false;
    }
    // Rounding happens in the shown scale, before the conversion to the stored one. With one
    // decimal and a displayScale of 100, "12.34" becomes 123.4, then 123, then 12.3, and is stored
    // as 0.123.
    const double scale = std::pow(10.0, info.decimals);
    const double rounded = std::round(shown * scale) / scale / info.displayScale;
    // The range is checked after rounding, so text slightly beyond a limit is accepted if it
    // rounds to the limit. The 1e-9 absorbs floating-point error from the divisions, which could
    // otherwise refuse the limit itself.
    if (rounded < info.minimum.value - 1e-9 || rounded > info.maximum.value + 1e-9)
    {
        error = "'" + text + "' is out of range: this parameter takes " + rangeText(info);
        return false;
    }
    value = {info.valueType == LowrigParamMap::FloatValue ? ParameterValue::Float : ParameterValue::Integer,
             info.valueType == LowrigParamMap::FloatValue ? rounded : std::round(rounded)};
    return true;
}
