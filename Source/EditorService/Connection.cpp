#include "EditorService/Connection.h"

#include "DeviceProtocol/TolvaneMessages.h"

namespace Lowrig
{

namespace
{
// Selects the Lowrig's form of the cabinet names.
constexpr unsigned lowrigDeviceType = 2;
} // namespace

Connection::Connection(Tolvane::IUSBHIDDevice* usbDevice, int readTimeoutMs,
                       Tolvane::ProtocolTimeouts timeouts)
    : device(usbDevice), packetIO(std::make_unique<Tolvane::TolvaneUSBPacketIO>(
                             usbDevice, readTimeoutMs, std::vector<uint8_t>{Tolvane::PING, 0})),
      protocol(std::make_unique<Tolvane::TolvaneProtocol>(packetIO.get(), lowrigDeviceType, timeouts))
{
}

Connection::~Connection()
{
    protocol.reset();
    packetIO.reset();
}

} // namespace Lowrig
