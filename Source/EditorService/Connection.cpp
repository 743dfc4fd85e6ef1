#include "EditorService/Connection.h"

namespace
{
// Selects the Lowrig's form of the cabinet names.
constexpr unsigned lowrigDeviceType = 2;
} // namespace

Connection::Connection(Tolvane::IUSBHIDDevice* usbDevice, int readTimeoutMs,
                       Tolvane::ProtocolTimeouts timeouts)
    : device(usbDevice), packetIO(std::make_unique<Tolvane::TolvaneUSBPacketIO>(usbDevice, readTimeoutMs)),
      protocol(std::make_unique<Tolvane::TolvaneProtocol>(packetIO.get(), lowrigDeviceType, timeouts))
{
}

Connection::~Connection()
{
    protocol.reset();
    packetIO.reset();
}
