#pragma once

#include "Core/Result.h"
#include "DeviceData/TolvaneData.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The rig library's index: what a bundle cannot hold about each rig, kept as text in one file
// beside the bundles. The file is untrusted input. Pure functions: any thread.

namespace Lowrig
{

enum class RigState
{
    Usable,
    Damaged, // its bundle does not read as a whole rig; listed, never loaded
    Deleted, // in the trash, until restored
};

struct RigRecord
{
    RigState state = RigState::Usable;
    std::string fileName; // in the library's folder, or its trash when Deleted
    std::string name;     // as the player typed it
    std::string notes;
    int64_t createdMs = 0;  // milliseconds since 1970
    int64_t modifiedMs = 0; // the last save of the rig's sound
    std::array<std::string, Tolvane::TolvaneData::cabinetSlotCount> cabinetSources;
    // The bundle as last seen, to notice a bundle changed by someone else.
    int64_t bundleSize = 0;
    int64_t bundleTimeMs = 0;
};

// The index text of records.
std::string writeRigIndex(const std::vector<RigRecord>& records);

// The records of an index text. Fails with "Damaged rig index" for anything but a text
// writeRigIndex gives (a wrong first line, a line with the wrong fields, a bad escape or number, a
// file name this library could not have made, a file named twice); records is then empty.
Tolvane::Result readRigIndex(std::string_view text, std::vector<RigRecord>& records);

// The largest index read, far above 100,000 rigs.
constexpr size_t largestRigIndex = 64 * 1024 * 1024;

} // namespace Lowrig
