#include "SimulatedDevice/DeviceBlocks.h"

#include "SimulatedDevice/DeviceWire.h"

#include <algorithm>
#include <cstring>

namespace Simulation::Blocks
{

namespace
{
constexpr size_t entrySize = globalsSize / globalsEntries;
}

bool writeGlobals(const GlobalsMap& map, uint8_t* block)
{
    if (map.size() > globalsEntries)
        return false;
    std::memset(block, 0, globalsSize);
    uint8_t* entry = block;
    for (const auto& [key, bits] : map)
    {
        Wire::putU32(entry, static_cast<uint32_t>(key));
        Wire::putU32(entry + 4, bits);
        entry += entrySize;
    }
    for (; entry < block + globalsSize; entry += entrySize)
        Wire::putU32(entry, static_cast<uint32_t>(unusedKey));
    return true;
}

GlobalsMap readGlobals(const uint8_t* block, size_t size)
{
    GlobalsMap map;
    for (size_t offset = 0; offset + entrySize <= size; offset += entrySize)
    {
        const auto key = static_cast<int32_t>(Wire::getU32(block + offset));
        if (key == unusedKey)
            break;
        map[key] = Wire::getU32(block + offset + 4);
    }
    return map;
}

uint8_t* findGlobalsValue(uint8_t* block, int32_t key)
{
    for (size_t offset = 0; offset < globalsSize; offset += entrySize)
    {
        const auto entryKey = static_cast<int32_t>(Wire::getU32(block + offset));
        if (entryKey == unusedKey)
            return nullptr;
        if (entryKey == key)
            return block + offset + 4;
    }
    return nullptr;
}

void writeName(const std::string& name, uint8_t* record, size_t recordSize)
{
    std::memset(record, 0, recordSize);
    const size_t length = std::min(name.size(), recordSize / 4 - 1);
    for (size_t i = 0; i < length; ++i)
        record[4 * i] = static_cast<uint8_t>(name[i]);
}

std::string readName(const uint8_t* record, size_t recordSize)
{
    std::string name;
    for (size_t i = 0; i < recordSize / 4 - 1 && record[4 * i] != 0; ++i)
        name.push_back(static_cast<char>(record[4 * i]));
    return name;
}

void writeSamples(const CabinetSamples& samples, uint8_t* block)
{
    for (size_t i = 0; i < samples.size(); ++i)
        Wire::putFloat(block + 4 * i, samples[i]);
}

CabinetSamples readSamples(const uint8_t* block)
{
    CabinetSamples samples;
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = Wire::getFloat(block + 4 * i);
    return samples;
}

uint16_t checksum(const uint8_t* data, size_t size)
{
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i)
    {
        sum = ((sum >> 1) | ((sum & 1u) << 15)) + data[i];
        sum &= 0xFFFFu;
    }
    return static_cast<uint16_t>(sum);
}

} // namespace Simulation::Blocks
