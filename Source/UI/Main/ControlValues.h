#pragma once

#include "EditorService/LowrigParamMap.h"

#include <juce_gui_basics/juce_gui_basics.h>

// How the window's controls show and offer a parameter's values; the rounding and reading of
// values is EditorService/ParameterText's.

// The value as shown (Lowrig::shownValue), as a JUCE string.
juce::String displayText(const Lowrig::ParameterInfo& info, double value);
// The name of the choice Lowrig::choiceIndex finds for value; empty when none.
juce::String choiceText(const Lowrig::ParameterInfo& info, double value);

// The pop-up of a choice parameter: one item per choice (ids 1, 2, ...), the current one ticked.
juce::PopupMenu choiceMenu(const Lowrig::ParameterInfo& info, double currentValue);
