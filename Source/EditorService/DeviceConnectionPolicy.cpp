#include "EditorService/DeviceConnectionPolicy.h"

#include "Core/Result.h"

#include <algorithm>

namespace Lowrig
{

const std::vector<uint32_t>& lowrigDeviceIDs()
{
    static const std::vector<uint32_t> ids = {0x003F04D8, 0x003C04D8};
    return ids;
}

DeviceConnectionPolicy::DeviceConnectionPolicy(LowrigEditorService& editorService, Tolvane::IHIDAPI& hid,
                                               ConnectionOptions connectionOptions)
    : service(editorService), options(connectionOptions),
      deviceManager(std::make_unique<Tolvane::USBDeviceManager>(
          static_cast<Tolvane::USBDeviceManager::IHandler*>(this), lowrigDeviceIDs(), hid)),
      backoff(std::chrono::milliseconds(options.firstRetryMs), std::chrono::milliseconds(options.maxRetryMs))
{
    deviceManager->setPathFilter([this](const std::string& path) { return wanted(path); });
}

DeviceConnectionPolicy::~DeviceConnectionPolicy()
{
    connection.reset();
    deviceManager.reset();
}

void DeviceConnectionPolicy::scan()
{
    retryFailures(options.clock());
    deviceManager->scan();
    reportUnopenedDevices();
    service.setRetryPending(backoff.isScheduled());
}

void DeviceConnectionPolicy::retryFailures(RetryBackoff::Clock::time_point now)
{
    if (!givenUpPath.empty())
    {
        if (backoff.isDue(now) || !isAttached(givenUpPath))
        {
            // Due, or replugged: a device that comes back is opened as usual.
            givenUpPath.clear();
            backoff.unschedule();
        }
        return;
    }
    if (connection == nullptr)
        return;
    if (connection->packetIO->hasFailed())
    {
        const std::string path =
            static_cast<Tolvane::USBDeviceManager::HIDDevice*>(connection->device)->getPath();
        // A device that left failed its reads too; when it comes back it is opened as usual.
        if (isAttached(path))
        {
            const auto wait = backoff.failed(now);
            givenUpPath = path;
            Tolvane::logMessage(Tolvane::Debug,
                                "The device's link failed: closing it, to open it again in %d ms",
                                static_cast<int>(wait.count()));
        }
        closeDeviceInUse();
        return;
    }
    const auto state = service.getState();
    if (state == LowrigEditorService::Idle)
        backoff.succeeded();
    if (state != LowrigEditorService::ErrorState)
    {
        backoff.unschedule();
        return;
    }
    if (!backoff.isScheduled())
    {
        backoff.failed(now);
        return;
    }
    if (!backoff.isDue(now))
        return;
    backoff.unschedule();
    Tolvane::logMessage(Tolvane::Debug, "Trying the device again after: %s",
                        service.getErrorMessage().c_str());
    service.beginRecovery();
}

bool DeviceConnectionPolicy::isAttached(const std::string& path) const
{
    const auto attached = deviceManager->listAttached();
    return std::any_of(attached.begin(), attached.end(),
                       [&path](const Tolvane::AttachedDevice& device) { return device.path == path; });
}

bool DeviceConnectionPolicy::wanted(const std::string& path) const
{
    if (path == givenUpPath)
        return false;
    return !pathFilter || pathFilter(path);
}

void DeviceConnectionPolicy::setPathFilter(std::function<bool(const std::string& path)> wanted)
{
    pathFilter = std::move(wanted);
}

void DeviceConnectionPolicy::closeDeviceInUse()
{
    if (connection == nullptr)
        return;
    release()->close();
    useAWaitingDevice();
}

int DeviceConnectionPolicy::getLinkState() const
{
    return connection ? connection->protocol->getLinkState() : -1;
}

void DeviceConnectionPolicy::stopReading()
{
    if (connection != nullptr)
        connection->packetIO->stop();
}

void DeviceConnectionPolicy::deviceAdded(Tolvane::IUSBHIDDevice* device)
{
    if (connection != nullptr)
        waiting.push_back(device);
    else
        use(device);
}

void DeviceConnectionPolicy::deviceRemoved(Tolvane::IUSBHIDDevice* device)
{
    const bool wasInUse = connection != nullptr && connection->device == device;
    if (wasInUse)
        release();
    waiting.erase(std::remove(waiting.begin(), waiting.end(), device), waiting.end());
    // Closed, the manager deletes it right after this returns.
    device->close();
    if (wasInUse)
        useAWaitingDevice();
}

void DeviceConnectionPolicy::use(Tolvane::IUSBHIDDevice* device)
{
    connection = std::make_unique<Connection>(device, options.readTimeoutMs, options.protocolTimeouts);
    service.connect(connection->protocol.get());
}

Tolvane::IUSBHIDDevice* DeviceConnectionPolicy::release()
{
    Tolvane::IUSBHIDDevice* device = connection->device;
    service.disconnect();
    connection.reset();
    return device;
}

void DeviceConnectionPolicy::useAWaitingDevice()
{
    if (waiting.empty())
        return;
    Tolvane::IUSBHIDDevice* next = waiting.front();
    waiting.erase(waiting.begin());
    use(next);
}

void DeviceConnectionPolicy::reportUnopenedDevices()
{
    const auto& unopened = deviceManager->getUnopenedDevices();
    auto found = LowrigEditorService::UnopenedDevice::None;
    if (std::any_of(unopened.begin(), unopened.end(), [](const auto& device) { return device.accessDenied; }))
        found = LowrigEditorService::UnopenedDevice::AccessDenied;
    else if (!unopened.empty())
        found = LowrigEditorService::UnopenedDevice::OpenFailed;
    service.setUnopenedDevice(found);
}

} // namespace Lowrig
