#include "SimulatedDevice/DeviceFirmwareFormat.h"

#include "SimulatedDevice/DeviceWire.h"

#include <array>
#include <cstring>

namespace Simulation
{

namespace
{
constexpr uint8_t magic[4] = {'L', 'R', 'D', 'F'};

std::array<uint32_t, 256> makeCRCTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}
} // namespace

bool readDeviceFirmwareHeader(const uint8_t* data, size_t size, DeviceFirmwareHeader& header)
{
    if (size < deviceFirmwareHeaderSize || std::memcmp(data, magic, sizeof(magic)) != 0 || data[7] != 0)
        return false;
    header.dspMajor = data[4];
    header.dspMinor = data[5];
    header.dspPatch = data[6];
    header.payloadLength = Wire::getU32(data + 8);
    header.payloadCRC = Wire::getU32(data + 12);
    return true;
}

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc)
{
    static const std::array<uint32_t, 256> table = makeCRCTable();
    uint32_t c = crc ^ 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::vector<uint8_t> buildDeviceFirmwareImage(uint8_t major, uint8_t minor, uint8_t patch,
                                              const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> image(deviceFirmwareHeaderSize + payload.size());
    std::memcpy(image.data(), magic, sizeof(magic));
    image[4] = major;
    image[5] = minor;
    image[6] = patch;
    image[7] = 0;
    Wire::putU32(image.data() + 8, static_cast<uint32_t>(payload.size()));
    Wire::putU32(image.data() + 12, crc32(payload.data(), payload.size()));
    if (!payload.empty())
        std::memcpy(image.data() + deviceFirmwareHeaderSize, payload.data(), payload.size());
    return image;
}

} // namespace Simulation
