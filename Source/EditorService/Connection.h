#pragma once

#include "DeviceLink/IUSBHIDDevice.h"
#include "DeviceLink/TolvaneUSBPacketIO.h"
#include "DeviceProtocol/TolvaneProtocol.h"

#include <memory>

namespace Lowrig
{

// Everything that exists for the one device in use: the packet transport over the device and the
// protocol over the transport. Built and destroyed on the GUI thread.
struct Connection
{
    // device is borrowed (the device manager owns it) and must stay open until the connection is
    // gone. The transport starts reading at once; each read waits at most readTimeoutMs, and its
    // stop pings the device, whose answer ends the read that waits.
    explicit Connection(Tolvane::IUSBHIDDevice* device, int readTimeoutMs = 1000,
                        Tolvane::ProtocolTimeouts timeouts = {});
    // Destroys the protocol, then the transport (joining its reader); leaves the device open.
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Tolvane::IUSBHIDDevice* const device;
    // Declared in building order, so that they are destroyed protocol first.
    std::unique_ptr<Tolvane::TolvaneUSBPacketIO> packetIO;
    std::unique_ptr<Tolvane::TolvaneProtocol> protocol;
};

} // namespace Lowrig
