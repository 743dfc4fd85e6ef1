#pragma once

#include <cstddef>
#include <cstdint>

namespace Tolvane
{

// CRC-32 (IEEE, reflected polynomial 0xEDB88320) of zip entries and firmware images. Any thread.
uint32_t crc32(const uint8_t* data, size_t size);

} // namespace Tolvane
