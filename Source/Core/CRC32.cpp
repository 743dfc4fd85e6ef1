/*
 * Computes the checksum one byte at a time through a table that holds the eight shift steps for
 * every byte value.
 */
#include "Core/CRC32.h"

#include <array>

namespace Tolvane
{

namespace
{
const std::array<uint32_t, 256> crcTable = []
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n)
    {
        uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();
} // namespace

uint32_t crc32(const uint8_t* data, size_t size)
{
    // With size 0 the two inversions cancel out and the result is 0.
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        c = crcTable[(c ^ data[i]) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

} // namespace Tolvane
