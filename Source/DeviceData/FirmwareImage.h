#pragma once

#include "Core/Result.h"

#include <cstdint>
#include <vector>

// The device form of a DSP firmware image: a 16-byte header, then the payload.
//   0..3   "LRDF"
//   4..6   DSP version it installs: major, minor, patch; 7 zero
//   8..11  payload length, little-endian
//   12..15 CRC-32 (IEEE) of the payload, little-endian
// Pure functions, any thread.

namespace Tolvane
{

struct FirmwareImageVersion
{
    uint8_t major = 0;
    uint8_t minor = 0;
    uint8_t patch = 0;
};

// Checks that image is a whole firmware image: its header, the length the header gives against
// the bytes that follow, and the payload's checksum. On success version is the DSP version the
// image installs; on failure the message says what is wrong and version is left alone.
Result checkFirmwareImage(const std::vector<uint8_t>& image, FirmwareImageVersion& version);

} // namespace Tolvane
