#pragma once

#include "EditorService/LowrigParamMap.h"

#include <optional>
#include <string>
#include <vector>

// The parameters' names and their values as text, for the window and lowrig-tool alike: one table
// of names, one display rule and one parser. Pure functions, callable from any thread.

namespace Lowrig
{

struct ParameterName
{
    LowrigParamID id;
    const char* caption;     // as the panel's captions name it: "Percent A"
    const char* commandName; // as a command line gives it: "percent-a"
};

// In the window's order: the knobs, the level, the selectors.
const std::vector<ParameterName>& parameterNames();
// The entry of id; every LowrigParamID has one.
const ParameterName& parameterName(LowrigParamID id);
// The parameter text names: a command name (case ignored) or its decimal id; none otherwise.
std::optional<LowrigParamID> findParameterByCommandName(const std::string& text);
// "percent-a, percent-b, ..." in the table's order.
std::string commandNameList();

// The smallest change the parameter shows: one unit of its last shown digit, in value units.
double valueStep(const ParameterInfo& info);
// value clamped to the parameter's range and rounded to its step; never -0.
double steppedValue(const ParameterInfo& info, double value);

// The place in the parameter's choices of the first one whose value has the same integer part as
// value; none when none has.
std::optional<size_t> choiceIndex(const ParameterInfo& info, double value);
// The name of that choice; empty when none.
std::string choiceName(const ParameterInfo& info, double value);
// The value as shown: the choice's name for a choice parameter when one matches, otherwise the
// number rounded to the step with the parameter's units ("50 %", "-3.5 dB"), never "-0.0".
std::string shownValue(const ParameterInfo& info, double value);
// What the parameter takes: "from -24.0 dB to 12.0 dB" or "one of \"OUT\", \"OUT+XLR\"".
std::string rangeText(const ParameterInfo& info);

struct TypedValue
{
    ParameterValue value; // of the parameter's kind, clamped to its range and rounded to its step
    bool inRange = true;  // whether the text's value lay in the range before it was clamped
};

// Reads text as the parameter is shown: a choice by its name (case ignored, surrounding blanks
// ignored), or a plain decimal number in the shown scale with a decimal point or comma, optionally
// followed by the parameter's units ("50 %", "-3,5 dB"). Hexadecimal, "inf", "nan" and anything
// after the number are refused: none.
std::optional<TypedValue> parseShownValue(const ParameterInfo& info, const std::string& text);

} // namespace Lowrig
