#include "EditorService/LowrigEditorService.h"

#include <cstring>

namespace Lowrig
{

// A control turned on the device itself: the copy of the globals follows, and so does the window.
void LowrigEditorService::parameterChanged(uint16_t address, const float& value)
{
    const ParameterInfo* changed = nullptr;
    for (const auto& entry : parameterMap.entries())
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
    {
        std::lock_guard<std::mutex> guard(stateLock);
        if (protocol == nullptr)
            return;
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        globalsCache[changed->key] = bits;
    }
    const ParameterValue reported = LowrigParamMap::fromDeviceValue(*changed, value);
    callListeners(
        [&](Listener& listener)
        {
            if (listener.parameterChanged)
                listener.parameterChanged(changed->id, reported);
        });
}

void LowrigEditorService::setUnopenedDevice(UnopenedDevice unopened)
{
    {
        std::lock_guard<std::mutex> guard(stateLock);
        if (unopenedDevice == unopened)
            return;
        unopenedDevice = unopened;
    }
    callListeners(
        [](Listener& listener)
        {
            if (listener.unopenedDeviceChanged)
                listener.unopenedDeviceChanged();
        });
}

LowrigEditorService::UnopenedDevice LowrigEditorService::getUnopenedDevice()
{
    std::lock_guard<std::mutex> guard(stateLock);
    return unopenedDevice;
}

void LowrigEditorService::setRetryPending(bool pending)
{
    {
        std::lock_guard<std::mutex> guard(stateLock);
        if (retryPending == pending)
            return;
        retryPending = pending;
    }
    callListeners(
        [](Listener& listener)
        {
            if (listener.retryPendingChanged)
                listener.retryPendingChanged();
        });
}

bool LowrigEditorService::isRetryPending()
{
    std::lock_guard<std::mutex> guard(stateLock);
    return retryPending;
}

} // namespace Lowrig
