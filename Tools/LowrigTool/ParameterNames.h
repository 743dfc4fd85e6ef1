#pragma once

#include "EditorService/LowrigParamMap.h"

#include <optional>
#include <string>
#include <vector>

// The device's parameters by the names the window's captions give them ("Percent A" is
// percent-a), and their values as the window shows and takes them. Pure functions.

struct NamedParameter
{
    const char* name;
    Lowrig::LowrigParamID id;
};

// In the window's order: the knobs, the level, the selectors.
const std::vector<NamedParameter>& namedParameters();

// The parameter called text (a name, case ignored, or a decimal id of the table); none otherwise.
std::optional<Lowrig::LowrigParamID> findParameterByName(const std::string& text);
const char* parameterName(Lowrig::LowrigParamID id);

// The value as the window shows it: the choice's name, or the number in the shown scale and units.
std::string shownValue(const Lowrig::ParameterInfo& info, const Lowrig::ParameterValue& value);

// Reads text as the window's control would take it: a choice by its name (case ignored), or a
// number in the shown scale ("50" or "50 %" for half of a percent knob, "-3.5 dB"; a decimal comma
// is accepted), rounded to the digits the window shows. On refusal, error says why, with the range.
bool parseShownValue(const Lowrig::ParameterInfo& info, const std::string& text,
                     Lowrig::ParameterValue& value, std::string& error);
