#pragma once

#include "CabinetImport/UserCabinetImporter.h"

#include <array>
#include <cstddef>

// The factory cabinets as references for an import: their played halves and their mean level.
// Read from the built-in files once per process; any thread.

namespace Tolvane
{

// The first half of the factory cabinet at index (menu order, below factoryCabinetCount).
const std::array<float, cabinetImpulseLength>& factoryCabinetPlayed(size_t index);

// The mean over the factory cabinets of their played halves' energyLevelDb: the level that
// matching the level aims at.
double factoryCabinetLevelDb();

} // namespace Tolvane
