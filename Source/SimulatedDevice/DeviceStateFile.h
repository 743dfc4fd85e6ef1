#pragma once

#include "SimulatedDevice/DeviceMemory.h"

#include <string>

// The device's memory kept in a file across runs. Layout, little-endian, 16408 bytes:
//   0..7     magic "LRSIMMEM"
//   8..11    layout version, uint32: 1
//   12..14   system firmware major, minor, patch; 15 zero
//   16..18   DSP firmware major, minor, patch; 19 zero
//   20..1043 the globals block
//   then for slots 0, 1, 2: the long cabinet name record (1024 bytes), the samples block (4096)
//   last 4   CRC-32 of every byte before it, uint32
// Any thread; the caller keeps two writers off one file.
namespace Simulation
{

constexpr size_t stateFileSize = 16408;

enum class StateFileLoad
{
    Loaded,
    Missing,
    Damaged,
};

// Reads the file at path into memory. memory changes only when the result is Loaded; problem
// says what is wrong when it is Damaged.
StateFileLoad loadStateFile(const std::string& path, DeviceMemory& memory, std::string& problem);

// Writes memory to a temporary file beside path, then renames it over path, so that path always
// holds a whole state. Returns false with problem set when it could not.
bool saveStateFile(const std::string& path, const DeviceMemory& memory, std::string& problem);

} // namespace Simulation
