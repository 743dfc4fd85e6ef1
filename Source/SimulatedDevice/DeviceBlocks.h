#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

// The data blocks the device keeps, in the device's own layouts (little-endian), and the
// checksum that ends a write transfer. Pure functions, any thread.
namespace Simulation
{

// Globals as the device holds them: parameter key to the bits of its float value.
using GlobalsMap = std::map<int32_t, uint32_t>;

constexpr unsigned cabinetSlotCount = 3;
constexpr size_t cabinetSampleCount = 1024;
using CabinetSamples = std::array<float, cabinetSampleCount>;

namespace Blocks
{

constexpr uint8_t globalsType = 1;
constexpr uint8_t cabinetNameType = 9;
constexpr uint8_t cabinetSamplesType = 10;

// Globals: 128 entries of (int32 key, uint32 value bits); key -1 marks the first unused entry.
constexpr size_t globalsSize = 1024;
constexpr size_t globalsEntries = 128;
constexpr int32_t unusedKey = -1;
// Cabinet name: character i in the low byte of 32-bit word i; the last word is always zero.
// The long form holds 255 characters, the short one 15.
constexpr size_t longNameSize = 1024;
constexpr size_t shortNameSize = 64;
constexpr size_t longNameLength = longNameSize / 4 - 1;
// Cabinet samples: 1024 floats.
constexpr size_t samplesSize = cabinetSampleCount * 4;
// The largest block there is.
constexpr size_t maxBlockSize = samplesSize;

// Writes map into a globals block; false (nothing written) when it has more than 128 entries.
bool writeGlobals(const GlobalsMap& map, uint8_t* block);
// The entries of size bytes of a globals block, up to the first unused key.
GlobalsMap readGlobals(const uint8_t* block, size_t size);
// The address of the value of key in a globals block, or null when the block lacks it.
uint8_t* findGlobalsValue(uint8_t* block, int32_t key);

// recordSize is longNameSize or shortNameSize; longer names are cut to what the form holds.
void writeName(const std::string& name, uint8_t* record, size_t recordSize);
std::string readName(const uint8_t* record, size_t recordSize);

void writeSamples(const CabinetSamples& samples, uint8_t* block);
CabinetSamples readSamples(const uint8_t* block);

// The 16-bit BSD checksum: rotate right by one, add the byte, keep 16 bits.
uint16_t checksum(const uint8_t* data, size_t size);

} // namespace Blocks

} // namespace Simulation
