#pragma once

#include "DeviceData/TolvaneData.h"

#include <array>

// A rig is the device's sound: the globals and the three cabinets, samples and names. A plain
// value: any thread.

namespace Lowrig
{

struct Rig
{
    Tolvane::TolvaneData::GlobalsMap globals;
    std::array<Tolvane::TolvaneData::Cabinet, Tolvane::TolvaneData::cabinetSlotCount> cabinets;
};

// Whether the device would hold the same samples: the half it stores, bit for bit, so that a NaN
// equals itself and -0 differs from 0.
bool sameStoredSamples(const Tolvane::TolvaneData::Cabinet& a, const Tolvane::TolvaneData::Cabinet& b);

// Whether a and b put the same sound on the device: equal globals, and each cabinet with the same
// name and the same bits in the half of the samples the device stores.
bool sameSound(const Rig& a, const Rig& b);

// The rig a backup bundle's contents hold. Fails with "The backup file holds no globals", "The
// backup file lacks a cabinet", "The backup file holds a cabinet twice" or "The backup holds
// samples that are not finite numbers"; rig is then unchanged.
Tolvane::Result rigFromArchive(const Tolvane::TolvaneData::LowrigArchive& archive, Rig& rig);

// The bundle contents of rig: its globals and its cabinets in slots 0, 1 and 2, nothing else.
Tolvane::TolvaneData::LowrigArchive archiveOfRig(const Rig& rig);

} // namespace Lowrig
