#pragma once

#include "CabinetImport/ImpulseFitting.h"
#include "DeviceData/TolvaneData.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

// Reads a cabinet file (finite or not); on failure prints why and returns false. index (may be null) receives
// the file's header index.
bool readCabinet(const juce::File& file, Tolvane::TolvaneData::Cabinet& cabinet, int32_t* index);

// A cabinet as the editor's import makes it from a file: a .cab file as it is, anything else
// decoded as WAV or AIFF, converted and fitted by steps, named after the file. On failure prints
// why and returns false.
bool loadCabinetForImport(const juce::File& source, const Tolvane::FittingSteps& steps,
                          Tolvane::TolvaneData::Cabinet& cabinet);

// A cabinet slot from the command line: 0, 1 or 2.
bool parseSlot(const std::string& text, int32_t& slot);
