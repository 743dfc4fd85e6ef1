#pragma once

#include <cstddef>
#include <cstdint>

// The device's message frame: [0] type, [1] payload length n (0..62), [2..] payload.
namespace Tolvane
{

enum MessageType : uint8_t
{
    FIRMWARE_START = 0xB1,
    FIRMWARE_DATA = 0xB2,
    PING = 0xB4,
    VERSION_REQUEST = 0xB5,
    ACK = 0xC0,
    NACK = 0xC1,
    TRANSFER_START = 0xC2,
    TRANSFER_DATA = 0xC3,
    TRANSFER_END = 0xC4,
    READ_REQUEST = 0xC5,
    SET_PARAMETER = 0xC7,
    NOTIFY = 0xCE,
    PARAMETER_CHANGED = 0xCF,
};

constexpr size_t maxPacketSize = 64;
constexpr size_t messageHeaderSize = 2;
constexpr size_t maxPayloadSize = maxPacketSize - messageHeaderSize;

// Payload sizes of the host's fixed-size messages.
constexpr size_t firmwareStartPayloadSize = 5;
constexpr size_t transferEndPayloadSize = 7;
constexpr size_t readRequestPayloadSize = 5;
constexpr size_t setParameterPayloadSize = 8;
// The version reply: the request's type, system major/minor/patch, DSP major/minor/patch, and
// optionally the device subtype.
constexpr size_t versionReplyPayloadSize = 7;

} // namespace Tolvane
