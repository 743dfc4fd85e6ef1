#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The wire as the device's firmware sees it: one message per report, [0] type, [1] payload
// length n (0..62), [2..] payload; every multi-byte field little-endian. Kept apart from the
// host's definitions, so that a mistake there is not repeated here. Pure, any thread.
namespace Simulation::Wire
{

constexpr uint8_t firmwareStart = 0xB1;
constexpr uint8_t firmwareData = 0xB2;
constexpr uint8_t ping = 0xB4;
constexpr uint8_t versionRequest = 0xB5;
constexpr uint8_t ack = 0xC0;
constexpr uint8_t nack = 0xC1;
constexpr uint8_t transferStart = 0xC2;
constexpr uint8_t transferData = 0xC3;
constexpr uint8_t transferEnd = 0xC4;
constexpr uint8_t readRequest = 0xC5;
constexpr uint8_t setParameter = 0xC7;
constexpr uint8_t notify = 0xCE;
constexpr uint8_t parameterChanged = 0xCF;

constexpr size_t reportSize = 64;
constexpr size_t headerSize = 2;
constexpr size_t maxPayload = reportSize - headerSize;

// Payload sizes of the fixed-size messages.
constexpr size_t firmwareStartPayload = 5; // DSP number, 4 guard bytes
constexpr size_t readRequestPayload = 5;   // block type, index (2), 2 zero bytes
constexpr size_t transferEndPayload = 7;   // block type, index (2), size in words (2), checksum (2)
constexpr size_t parameterPayload = 8;     // address (2), 2 zero bytes, float value (4)
constexpr size_t versionPayload = 7;       // request type, system x.y.z, DSP x.y.z; subtype optional

inline uint16_t getU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] + 256u * p[1]);
}

inline uint32_t getU32(const uint8_t* p)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

inline void putU16(uint8_t* p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value & 0xFFu);
    p[1] = static_cast<uint8_t>(value >> 8);
}

inline void putU32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i, value >>= 8)
        p[i] = static_cast<uint8_t>(value & 0xFFu);
}

inline uint32_t bitsOf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

inline float floatOf(uint32_t bits)
{
    float value = 0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

inline float getFloat(const uint8_t* p)
{
    return floatOf(getU32(p));
}

inline void putFloat(uint8_t* p, float value)
{
    putU32(p, bitsOf(value));
}

} // namespace Simulation::Wire
