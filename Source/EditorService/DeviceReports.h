#pragma once

#include "DeviceProtocol/TolvaneProtocol.h"

#include <cstddef>
#include <cstdint>

namespace Lowrig
{

class ServiceCore;

// What the device tells the service unasked, as the protocol's handler: a control turned on the
// device reaches the copy and the listeners; a failed link is a communication error, except while a
// firmware update waits for the device. The transport's reader thread calls it.
class DeviceReports : public Tolvane::TolvaneProtocol::IHandler
{
public:
    explicit DeviceReports(ServiceCore& core);

    void parameterChanged(uint16_t address, const float& value) override;
    void connectionStateChanged(int linkState) override;
    void notifyReceived(const uint8_t* data, size_t length) override;

private:
    ServiceCore& core;
};

} // namespace Lowrig
