/*
 * Decides whether a byte vector is a whole firmware image, going from cheap header checks to the
 * payload's checksum. The caller's version is written only after the last check has passed.
 */
#include "DeviceData/FirmwareImage.h"

#include "Core/CRC32.h"
#include "DeviceData/ByteOrder.h"

#include <cstring>

namespace Tolvane
{

namespace
{
constexpr uint8_t magic[4] = {'L', 'R', 'D', 'F'};
constexpr size_t firmwareImageHeaderSize = 16;
} // namespace

Result checkFirmwareImage(const std::vector<uint8_t>& image, FirmwareImageVersion& version)
{
    // The size test must come first: it keeps the header reads in bounds and the subtraction below
    // from wrapping. An image of exactly 16 bytes has an empty payload.
    if (image.size() < firmwareImageHeaderSize || std::memcmp(image.data(), magic, sizeof(magic)) != 0 ||
        image[7] != 0)
        return {false, "It is not a DSP firmware image: it does not begin with a firmware header"};
    const size_t payloadSize = image.size() - firmwareImageHeaderSize;
    const uint8_t* payload = image.data() + firmwareImageHeaderSize;
    if (readUInt32LE(image.data() + 8) != payloadSize)
        return {false,
                "The firmware image is incomplete or too long: its size is not the one its header gives"};
    if (crc32(payload, payloadSize) != readUInt32LE(image.data() + 12))
        return {false, "The firmware image is damaged: its checksum does not match"};
    version.major = image[4];
    version.minor = image[5];
    version.patch = image[6];
    return Result::success;
}

} // namespace Tolvane
