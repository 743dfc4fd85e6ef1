#pragma once

#include "EditorService/LowrigParamMap.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// How the window's controls round, show, read and offer a parameter's values.

// The smallest change the parameter shows: one unit of its last shown digit, in value units.
double valueStep(const Lowrig::ParameterInfo& info);
// value clamped to the parameter's range and rounded to its step; never -0.
double steppedValue(const Lowrig::ParameterInfo& info, double value);
// The value as the parameter map shows it, rounded first, so that no "-0.0" appears.
juce::String displayText(const Lowrig::ParameterInfo& info, double value);

// The value a user typed, in value units, clamped and rounded to the step; nothing when the text
// is not a number. Accepts a decimal comma, surrounding blanks and the parameter's units after the
// number ("-3,5 dB").
std::optional<double> typedValue(const Lowrig::ParameterInfo& info, const juce::String& text);

// The place in the parameter's choices of the first one whose value has the same integer part as
// value; nothing when none has.
std::optional<size_t> choiceIndex(const Lowrig::ParameterInfo& info, double value);

// The pop-up of a choice parameter: one item per choice (ids 1, 2, ...), the current one ticked.
juce::PopupMenu choiceMenu(const Lowrig::ParameterInfo& info, double currentValue);
