/*
 * Converts 16-bit and 32-bit integers and floats to and from little-endian bytes by shifting, so
 * the result depends neither on the host's byte order nor on alignment.
 */
#pragma once

#include <cstdint>
#include <cstring>

// Little-endian field access for device messages and blocks. Callers guarantee the bytes exist.
namespace Tolvane
{

inline uint16_t readUInt16LE(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t readUInt32LE(const uint8_t* p)
{
    // Each byte is widened first: promoted only to int, a top byte of 0x80 or more shifted by 24
    // would reach the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void writeUInt16LE(uint8_t* p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

inline void writeUInt32LE(uint8_t* p, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
}

inline float floatFromBits(uint32_t bits)
{
    float value;
    // Copying the bytes keeps the pattern exact, where a pointer cast would break the aliasing
    // rules.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

inline uint32_t bitsFromFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

inline float readFloatLE(const uint8_t* p)
{
    return floatFromBits(readUInt32LE(p));
}

inline void writeFloatLE(uint8_t* p, float value)
{
    writeUInt32LE(p, bitsFromFloat(value));
}

} // namespace Tolvane
