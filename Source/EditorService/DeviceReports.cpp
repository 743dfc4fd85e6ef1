/*
 * Turns the protocol's calls into updates of the guarded copy or of the service's state. Listeners
 * are told of a parameter change after the guarded section has ended.
 */
#include "EditorService/DeviceReports.h"

#include "EditorService/ServiceCore.h"

namespace Lowrig
{

DeviceReports::DeviceReports(ServiceCore& serviceCore) : core(serviceCore) {}

void DeviceReports::parameterChanged(uint16_t address, const float& value)
{
    const ParameterInfo* changed = nullptr;
    // Searches by address through all entries; if two shared an address, the later one would be
    // used.
    for (const auto& entry : core.parameterMap.entries())
    {
        if (entry.second.address == address)
            changed = &entry.second;
    }
    if (changed == nullptr)
    {
        Tolvane::logMessage(Tolvane::Warning, "The device reported a change of unknown parameter %u",
                            address);
        return;
    }
    const bool connected = core.withGuarded(
        [&](ServiceCore::Guarded& guarded)
        {
            if (!core.connectedLocked())
                return false;
            // The copy takes the device's own value, while the listeners below get the converted
            // one.
            guarded.copy.setParameter(*changed, value);
            return true;
        });
    if (connected)
        core.listeners.parameterChanged(changed->id, LowrigParamMap::fromDeviceValue(*changed, value));
}

void DeviceReports::connectionStateChanged(int linkState)
{
    // Handling a failed link here during an update would cancel the very job that waits for the
    // restart.
    if (core.withGuarded([](const ServiceCore::Guarded& guarded) { return guarded.updateInProgress; }))
        return;
    if (linkState != Tolvane::Failed)
        return;
    core.setState(ServiceCore::ErrorState, "A communication error occurred");
    core.cancelAll();
}

void DeviceReports::notifyReceived(const uint8_t*, size_t) {}

} // namespace Lowrig
