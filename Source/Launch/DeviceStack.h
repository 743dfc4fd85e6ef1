#pragma once

#include "DeviceBackend/HIDBackend.h"
#include "EditorService/DeviceConnectionPolicy.h"
#include "EditorService/LowrigEditorService.h"
#include "Launch/LaunchOptions.h"

#include <memory>

namespace Lowrig
{

// How long the device stack waits. The defaults are the shipped values; only tests shorten them.
struct DeviceTimings
{
    // Between scans for devices that arrived or left.
    int pollIntervalMs = 1000;
    ConnectionOptions connection;
    // No minimum system firmware; DSP firmware 1.2.0 or newer.
    ServiceConfig service = {{0, 0, 0, 0}, {1, 2, 0, 0}};
};

// What the editor and lowrig-tool talk to the device through: the HID backend, the editor service,
// and the device connection policy that connects the service to the device in use. It starts the
// backend at construction and takes everything down in the one safe order: the reader stops, the
// service's work ends, the service goes, then the connection, then the backend.
//
// Threads: the GUI thread (lowrig-tool's main thread plays it) builds, uses and destroys it.
class DeviceStack
{
public:
    explicit DeviceStack(std::unique_ptr<Lowrig::IHIDBackend> backend);
    ~DeviceStack();
    DeviceStack(const DeviceStack&) = delete;
    DeviceStack& operator=(const DeviceStack&) = delete;

    // Makes the service and the policy that hands it connections; scanning is the caller's.
    void begin(const ServiceConfig& service, const ConnectionOptions& connection);
    // Ends the service's work while the service still exists: the reader stops, so that a
    // transaction waiting on a silent device ends at once, and the running task is cancelled and
    // waited for. Whatever listens to the service may go afterwards.
    void stopWork();
    // Destroys the service, which disconnects and waits for its running task; the connection stays
    // until end.
    void endService();
    // Stops the work, then destroys the service and the policy (the device is closed).
    void end();

    Lowrig::IHIDBackend& getBackend() const { return *backend; }
    // Null before begin and after end.
    LowrigEditorService* getService() const { return service.get(); }
    DeviceConnectionPolicy* getConnections() const { return connections.get(); }

private:
    const std::unique_ptr<Lowrig::IHIDBackend> backend;
    std::unique_ptr<LowrigEditorService> service;
    // Made after the service, which it borrows, and gone after it.
    std::unique_ptr<DeviceConnectionPolicy> connections;
};

// The simulated device that options.simulatedDevice asks for (its devices arriving attachDelayMs
// after the backend starts), or the real hidapi when it is unset.
std::unique_ptr<Lowrig::IHIDBackend> makeHIDBackend(const LaunchOptions& options, int attachDelayMs);

} // namespace Lowrig
