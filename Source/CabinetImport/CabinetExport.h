#pragma once

#include "Core/Result.h"
#include "DeviceData/TolvaneData.h"

#include <cstdint>
#include <string>
#include <vector>

// A slot's cabinet as the file a name asks for: a cabinet file (.cab) as the device holds it, or
// the 1024 samples it plays as a mono 32-bit float WAV or AIFF file at 48 kHz. Any thread.

namespace Tolvane
{

// Whether fileName ends in .cab, .wav, .aif or .aiff (case ignored).
bool isCabinetExportName(const std::string& fileName);

// The bytes of the file named fileName (which isCabinetExportName) holding cabinet, whose cabinet
// file gets header index slot.
Result encodeCabinetExport(const TolvaneData::Cabinet& cabinet, int32_t slot, const std::string& fileName,
                           std::vector<uint8_t>& bytes);

} // namespace Tolvane
