/*
 * Turns globals, cabinet names and cabinet samples into the fixed-size blocks the device
 * exchanges, and back, and defines how the value types copy and compare. Integers and floats pass
 * through the little-endian helpers of ByteOrder.h. Apart from decodeGlobals, the block and record
 * conversions get no buffer length, so the caller must supply the full size. A name must be
 * decoded with the form it was encoded with, since the form sets the length limit.
 */
#include "DeviceData/TolvaneData.h"

#include "Core/UTF8Text.h"
#include "DeviceData/ByteOrder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tolvane
{
namespace TolvaneData
{

bool FirmwareVersionInfo::operator==(const FirmwareVersionInfo& other) const
{
    return systemMajor == other.systemMajor && systemMinor == other.systemMinor &&
           systemPatch == other.systemPatch && reserved1 == other.reserved1 && dspMajor == other.dspMajor &&
           dspMinor == other.dspMinor && dspPatch == other.dspPatch && reserved2 == other.reserved2 &&
           deviceSubtype == other.deviceSubtype;
}

Cabinet::Cabinet()
{
    samples.fill(0.0f);
    samples[0] = 1.0f;
    samples[cabinetHalfSampleCount] = 1.0f;
}

bool hasOnlyFiniteSamples(const Cabinet& cabinet)
{
    return std::all_of(cabinet.samples.begin(), cabinet.samples.end(),
                       [](float sample) { return std::isfinite(sample); });
}

namespace
{
template <typename T>
std::unique_ptr<T> deepCopy(const std::unique_ptr<T>& source)
{
    return source ? std::make_unique<T>(*source) : nullptr;
}
} // namespace

LowrigArchive::LowrigArchive(const LowrigArchive& other)
    : versionInfo(deepCopy(other.versionInfo)), firmwareImage(deepCopy(other.firmwareImage)),
      cabinets(other.cabinets), globals(deepCopy(other.globals))
{
}

LowrigArchive& LowrigArchive::operator=(const LowrigArchive& other)
{
    if (this != &other)
    {
        // Everything is copied before this object changes, so a failed allocation leaves it
        // intact. The move then picks the defaulted move assignment, not this operator again.
        LowrigArchive copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CabinetNameForm cabinetNameFormFor(unsigned deviceType)
{
    return deviceType == longNameDeviceType ? CabinetNameForm::Long : CabinetNameForm::Short;
}

size_t cabinetNameRecordSize(CabinetNameForm form)
{
    return form == CabinetNameForm::Long ? longCabinetNameRecordSize : shortCabinetNameRecordSize;
}

size_t cabinetNameMaxLength(CabinetNameForm form)
{
    return form == CabinetNameForm::Long ? longCabinetNameMaxLength : shortCabinetNameMaxLength;
}

Result encodeGlobals(const GlobalsMap& map, uint8_t* block)
{
    if (map.size() > globalsEntryCount)
        return TOLVANE_ERROR("Too many params");
    size_t offset = 0;
    for (const auto& entry : map)
    {
        writeUInt32LE(block + offset, static_cast<uint32_t>(entry.first));
        writeUInt32LE(block + offset + 4, entry.second);
        offset += globalsEntrySize;
    }
    // Unused entries get the empty key, at which decodeGlobals stops. With 3 entries the filling
    // starts at offset 24; with 128 nothing is left to fill.
    for (; offset < globalsBlockSize; offset += globalsEntrySize)
    {
        writeUInt32LE(block + offset, static_cast<uint32_t>(emptyGlobalsKey));
        writeUInt32LE(block + offset + 4, 0);
    }
    return Result::success;
}

Result decodeGlobals(const uint8_t* data, size_t size, GlobalsMap& map)
{
    map.clear();
    // A tail shorter than one entry is ignored: 20 bytes give 2 entries.
    const size_t entries = size / globalsEntrySize;
    for (size_t i = 0; i < entries; ++i)
    {
        const uint8_t* entry = data + i * globalsEntrySize;
        const auto key = static_cast<int32_t>(readUInt32LE(entry));
        if (key == emptyGlobalsKey)
            break;
        // A key that occurs twice keeps its later value.
        map[key] = readUInt32LE(entry + 4);
    }
    return Result::success;
}

// Each name byte goes into the first byte of a 4-byte cell; the cleared record supplies the other
// three and the ending zero. In the short form, 14 ASCII letters and a two-byte character make 16
// bytes: the cut at 15 falls on a continuation byte, so it moves back to 14.
Result encodeCabinetName(const std::string& name, CabinetNameForm form, uint8_t* record)
{
    std::memset(record, 0, cabinetNameRecordSize(form));
    size_t length = std::min(name.size(), cabinetNameMaxLength(form));
    // A cut inside a character would leave the device a name that is not UTF-8.
    while (length > 0 && length < name.size() && (static_cast<uint8_t>(name[length]) & 0xC0) == 0x80)
        --length;
    for (size_t i = 0; i < length; ++i)
        record[4 * i] = static_cast<uint8_t>(name[i]);
    return Result::success;
}

Result decodeCabinetName(const uint8_t* record, CabinetNameForm form, std::string& name)
{
    std::string bytes;
    const size_t limit = cabinetNameMaxLength(form);
    // The limit ends the loop even when the record holds no zero cell.
    for (size_t i = 0; i < limit && record[4 * i] != 0; ++i)
        bytes.push_back(static_cast<char>(record[4 * i]));
    name = textFromBytes(bytes, "Cabinet name");
    return Result::success;
}

void samplesToDeviceBlock(const float* samples, uint8_t* block)
{
    for (size_t i = 0; i < cabinetHalfSampleCount; ++i)
        writeFloatLE(block + 4 * i, samples[i]);
}

void samplesFromDeviceBlock(const uint8_t* block, float* samples)
{
    for (size_t i = 0; i < cabinetHalfSampleCount; ++i)
        samples[i] = readFloatLE(block + 4 * i);
}

// Only the left half is written, so a right half that differs does not survive a trip through the
// block.
Result cabinetToDeviceBlock(const Cabinet& cabinet, uint8_t* block)
{
    samplesToDeviceBlock(cabinet.samples.data(), block);
    return Result::success;
}

Result cabinetFromDeviceBlock(const uint8_t* block, Cabinet& cabinet)
{
    samplesFromDeviceBlock(block, cabinet.samples.data());
    std::memcpy(cabinet.samples.data() + cabinetHalfSampleCount, cabinet.samples.data(),
                cabinetHalfSampleCount * sizeof(float));
    return Result::success;
}

// For "abc" from 0 the sum goes 0x0061, then 0x8030 + 0x62 = 0x8092, then 0x4049 + 0x63 = 0x40AC.
// Carries beyond 16 bits are dropped.
uint16_t bsdChecksum(const uint8_t* data, size_t size, uint16_t sum)
{
    for (size_t i = 0; i < size; ++i)
    {
        sum = static_cast<uint16_t>((sum >> 1) | ((sum & 1u) << 15));
        sum = static_cast<uint16_t>(sum + data[i]);
    }
    return sum;
}

} // namespace TolvaneData
} // namespace Tolvane
