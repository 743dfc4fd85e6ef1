#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The device form of a DSP firmware image: a 16-byte header, then the payload.
//   0..3   magic "LRDF"
//   4..6   DSP version it installs: major, minor, patch; 7 zero
//   8..11  payload length, uint32 little-endian
//   12..15 CRC-32 of the payload, uint32 little-endian
// The image is complete when 16 + payload length bytes have arrived. Pure functions, any thread.
namespace Simulation
{

constexpr size_t deviceFirmwareHeaderSize = 16;

struct DeviceFirmwareHeader
{
    uint8_t dspMajor = 0;
    uint8_t dspMinor = 0;
    uint8_t dspPatch = 0;
    uint32_t payloadLength = 0;
    uint32_t payloadCRC = 0;
};

// Reads the header from the first size bytes of data. Returns false when fewer than 16 bytes
// are given, the magic is wrong or byte 7 is not zero; header is then left alone.
bool readDeviceFirmwareHeader(const uint8_t* data, size_t size, DeviceFirmwareHeader& header);

// CRC-32 (IEEE, reflected polynomial 0xEDB88320), continued from crc; start with 0.
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

// Header and payload in device form.
std::vector<uint8_t> buildDeviceFirmwareImage(uint8_t major, uint8_t minor, uint8_t patch,
                                              const std::vector<uint8_t>& payload);

} // namespace Simulation
