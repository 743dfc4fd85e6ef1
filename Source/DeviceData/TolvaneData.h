#pragma once

#include "Core/Result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The records exchanged with the device and their device block forms. Plain values and pure
// functions: any thread, no shared state.
namespace Tolvane
{
namespace TolvaneData
{

// Device block addresses (type, index) and sizes in bytes.
constexpr uint32_t globalsBlockType = 1;
constexpr uint32_t cabinetNameBlockType = 9;
constexpr uint32_t cabinetSamplesBlockType = 10;
constexpr unsigned cabinetSlotCount = 3;

constexpr size_t globalsBlockSize = 1024;
constexpr size_t globalsEntryCount = 128;
constexpr size_t globalsEntrySize = 8;
constexpr int32_t emptyGlobalsKey = -1;

constexpr size_t cabinetHalfSampleCount = 1024;
constexpr size_t cabinetSampleCount = 2 * cabinetHalfSampleCount;
constexpr size_t cabinetBlockSize = cabinetHalfSampleCount * sizeof(float);

constexpr size_t longCabinetNameRecordSize = 1024;
constexpr size_t shortCabinetNameRecordSize = 64;
constexpr size_t longCabinetNameMaxLength = 255;
constexpr size_t shortCabinetNameMaxLength = 15;

// The cabinet name form a device of this type uses; the Lowrig is type 2.
constexpr unsigned longNameDeviceType = 2;

struct FirmwareVersionInfo
{
    uint8_t systemMajor = 0;
    uint8_t systemMinor = 0;
    uint8_t systemPatch = 0;
    uint8_t reserved1 = 0;
    uint8_t dspMajor = 0;
    uint8_t dspMinor = 0;
    uint8_t dspPatch = 0;
    uint8_t reserved2 = 0;
    // 0, 1 or 2; -1 when the device did not report one.
    int32_t deviceSubtype = -1;

    bool operator==(const FirmwareVersionInfo& other) const;
    bool operator!=(const FirmwareVersionInfo& other) const { return !(*this == other); }
};

// Parameter key to the bit pattern of an IEEE-754 single; iterates in ascending signed key.
using GlobalsMap = std::map<int32_t, uint32_t>;

struct Cabinet
{
    // A unit impulse in each half, no name.
    Cabinet();

    // Samples 0..1023 are the left half (the one the device stores), 1024..2047 the right.
    std::array<float, cabinetSampleCount> samples;
    std::string name;
};

// False when a sample is NaN or infinite: the device's DSP must never get one.
bool hasOnlyFiniteSamples(const Cabinet& cabinet);

struct ArchiveCabinet
{
    int32_t slot = 0;
    Cabinet cabinet;
};

// Contents of a backup bundle. Copies are deep: each copy owns its own optional parts.
struct LowrigArchive
{
    LowrigArchive() = default;
    LowrigArchive(const LowrigArchive& other);
    LowrigArchive& operator=(const LowrigArchive& other);
    LowrigArchive(LowrigArchive&&) = default;
    LowrigArchive& operator=(LowrigArchive&&) = default;

    std::unique_ptr<FirmwareVersionInfo> versionInfo;
    std::unique_ptr<std::vector<uint8_t>> firmwareImage;
    std::vector<ArchiveCabinet> cabinets;
    std::unique_ptr<GlobalsMap> globals;
};

enum class CabinetNameForm
{
    Long,  // 1024-byte record, up to 255 characters
    Short, // 64-byte record, up to 15 characters
};

CabinetNameForm cabinetNameFormFor(unsigned deviceType);
size_t cabinetNameRecordSize(CabinetNameForm form);
size_t cabinetNameMaxLength(CabinetNameForm form);

// Writes the 1024-byte globals block into block (globalsBlockSize bytes). Fails with
// "Too many params" for more than 128 entries, and then writes nothing.
Result encodeGlobals(const GlobalsMap& map, uint8_t* block);

// Replaces map with the entries of the first size bytes of data, up to the first empty key.
// Always succeeds.
Result decodeGlobals(const uint8_t* data, size_t size, GlobalsMap& map);

// Writes the name record of the form (cabinetNameRecordSize(form) bytes) into record; a longer
// name is cut to the form's limit, before the character that would cross it. Always succeeds.
Result encodeCabinetName(const std::string& name, CabinetNameForm form, uint8_t* record);

// Reads the name from a record of the form (cabinetNameRecordSize(form) bytes) as UTF-8 text (see
// textFromBytes). Always succeeds.
Result decodeCabinetName(const uint8_t* record, CabinetNameForm form, std::string& name);

// The 4096-byte sample block: samples 0..1023 as little-endian floats. Always succeed.
Result cabinetToDeviceBlock(const Cabinet& cabinet, uint8_t* block);
// Fills both halves of the cabinet's samples from the block; the name is left alone.
Result cabinetFromDeviceBlock(const uint8_t* block, Cabinet& cabinet);

// The same conversions for a bare array of cabinetHalfSampleCount samples.
void samplesToDeviceBlock(const float* samples, uint8_t* block);
void samplesFromDeviceBlock(const uint8_t* block, float* samples);

// The 16-bit BSD checksum, continued from sum: for each byte, rotate right by one bit and add
// the byte. Starting from 0, the empty input gives 0 and "abc" gives 0x40AC.
uint16_t bsdChecksum(const uint8_t* data, size_t size, uint16_t sum = 0);

} // namespace TolvaneData
} // namespace Tolvane
