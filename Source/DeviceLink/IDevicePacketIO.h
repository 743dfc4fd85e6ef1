#pragma once

#include "Core/Result.h"

#include <cstddef>
#include <cstdint>

namespace Tolvane
{

enum LinkState : unsigned
{
    Disconnected = 0,
    Connected = 1,
    Failed = 2
};

// Moves packets of at most 64 bytes to and from one device.
class IDevicePacketIO
{
public:
    // Receives packets and link-state changes, on the transport's reader thread (and once on the
    // thread calling setHandler), always with the transport's handler lock held: a handler may call
    // sendPacket of the same transport from inside these callbacks (a device's request answered
    // from the reader), but not setHandler.
    class IHandler
    {
    public:
        virtual ~IHandler() = default;
        virtual void stateChanged(unsigned state) = 0;
        // The bytes are valid only during the call.
        virtual void packetReceived(const uint8_t* data, size_t length) = 0;
    };

    virtual ~IDevicePacketIO() = default;
    // Installs handler (not owned, may be null) and reports the current state to it at once.
    virtual Result setHandler(IHandler* handler) = 0;
    // Sends one packet of length bytes; any thread.
    virtual Result sendPacket(const uint8_t* data, size_t length) = 0;
    // Called by the protocol after it detected a protocol error.
    virtual Result reset() = 0;
};

} // namespace Tolvane
