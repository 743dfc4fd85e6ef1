#pragma once

#include "CabinetImport/ImpulseFitting.h"

#include <juce_data_structures/juce_data_structures.h>

// The fitting steps the import preview was last left with, kept in the settings (every step off
// when nothing is kept). settings may be null: nothing is remembered then. A hand-edited value out
// of range falls back to its default. GUI thread.

Tolvane::FittingSteps loadFittingChoices(juce::PropertiesFile* settings);
void saveFittingChoices(juce::PropertiesFile* settings, const Tolvane::FittingSteps& steps);
