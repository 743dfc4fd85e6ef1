#pragma once

#include "DeviceLink/HIDAPI.h"
#include "DeviceLink/USBDeviceManager.h"
#include "EditorService/Connection.h"
#include "EditorService/LowrigEditorService.h"
#include "EditorService/RetryBackoff.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Lowrig
{

// The accepted devices: vendor 0x04D8 with product 0x003F, then with product 0x003C.
const std::vector<uint32_t>& lowrigDeviceIDs();

// What the shipped editor uses for each connection; tests shorten the waits.
struct ConnectionOptions
{
    // Bounds how long a connection's destruction takes.
    int readTimeoutMs = 1000;
    Tolvane::ProtocolTimeouts protocolTimeouts;
    // A device that failed is tried again firstRetryMs later, twice as long after each further
    // failure, at most maxRetryMs later; a refresh that succeeds starts over.
    int firstRetryMs = 1000;
    int maxRetryMs = 30000;
    // What the retries are timed by.
    std::function<RetryBackoff::Clock::time_point()> clock = []
    {
        return RetryBackoff::Clock::now();
    };
};

// Which of the attached devices the editor uses, and the connection over it. A device that arrives
// while none is in use gets a transport and a protocol, and the service is connected to it; when it
// leaves, the service is disconnected, the connection destroyed and the device closed. One device
// at a time: a further one stays open, waiting, and becomes the device in use when the one in use
// leaves.
//
// Recovery without a replug, with back-off (RetryBackoff): a device whose transport failed is
// closed and opened afresh once its retry falls due; a device in ErrorState (a bad packet, a
// refused request, a lost reply) is read again through the service's beginRecovery. The service
// is told whether a retry is pending, for the window to say so. Retries happen in scans, so they
// fall due at the first scan after their delay.
//
// Owns the device manager and the connection; borrows the service, which must be disconnected
// before it goes if the policy outlives it. Everything here runs on the GUI thread.
class DeviceConnectionPolicy : private Tolvane::USBDeviceManager::IHandler
{
public:
    DeviceConnectionPolicy(LowrigEditorService& service, Tolvane::IHIDAPI& hid,
                           ConnectionOptions options = {});
    // Destroys the connection, then the manager (which closes every device); calls no service
    // operation.
    ~DeviceConnectionPolicy() override;
    DeviceConnectionPolicy(const DeviceConnectionPolicy&) = delete;
    DeviceConnectionPolicy& operator=(const DeviceConnectionPolicy&) = delete;

    // One polling pass: gives up a device whose transport failed, or tries a device in ErrorState
    // again when its retry is due, then scans for arrivals and departures (a device given up is
    // left closed until its retry is due), then tells the service about devices that could not be
    // opened and whether a retry is pending.
    void scan();
    // From now on only the paths wanted accepts are opened (all when empty): lowrig-tool works on
    // the one device it was given.
    void setPathFilter(std::function<bool(const std::string& path)> wanted);
    // Disconnects the service, destroys the connection and closes the device in use (a later scan
    // opens it again), then uses a waiting device, if any. Nothing happens while none is in use.
    void closeDeviceInUse();
    // The device manager, for what it found: attached, locked and unopened devices.
    const Tolvane::USBDeviceManager& getDeviceManager() const { return *deviceManager; }

    // Null while no device is in use.
    Tolvane::IUSBHIDDevice* getDeviceInUse() const { return connection ? connection->device : nullptr; }
    // The link state of the connection's protocol, or -1 without a connection.
    int getLinkState() const;
    // Stops the connection's reader, so that a transaction waiting on a device that does not answer
    // ends at once (shut-down, before the service is disconnected).
    void stopReading();

private:
    void deviceAdded(Tolvane::IUSBHIDDevice* device) override;
    void deviceRemoved(Tolvane::IUSBHIDDevice* device) override;

    void use(Tolvane::IUSBHIDDevice* device);
    // Disconnects the service and destroys the connection; returns the device, still open.
    Tolvane::IUSBHIDDevice* release();
    void useAWaitingDevice();
    void reportUnopenedDevices();
    // The retry of a device given up, or of the device in use in ErrorState.
    void retryFailures(RetryBackoff::Clock::time_point now);
    bool wanted(const std::string& path) const;
    bool isAttached(const std::string& path) const;

    LowrigEditorService& service;
    const ConnectionOptions options;
    std::unique_ptr<Tolvane::USBDeviceManager> deviceManager;
    std::unique_ptr<Connection> connection;
    // Open accepted devices that arrived while another was in use, oldest first.
    std::vector<Tolvane::IUSBHIDDevice*> waiting;
    std::function<bool(const std::string& path)> pathFilter;
    RetryBackoff backoff;
    // The path of the device whose transport failed, left closed until its retry; empty when none.
    std::string givenUpPath;
};

} // namespace Lowrig
