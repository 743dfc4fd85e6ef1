/*
 * Builds and takes down the chain of HID backend, editor service and connection policy. The
 * backend runs for the object's whole life, while begin and end bracket the service and policy
 * inside it.
 */
#include "Launch/DeviceStack.h"

#include "DeviceBackend/SimulatedDeviceMode.h"

namespace Lowrig
{

DeviceStack::DeviceStack(std::unique_ptr<Lowrig::IHIDBackend> hidBackend) : backend(std::move(hidBackend))
{
    backend->start();
}

DeviceStack::~DeviceStack()
{
    end();
    backend->stop();
}

void DeviceStack::begin(const ServiceConfig& serviceConfig, const ConnectionOptions& connection)
{
    service = std::make_unique<LowrigEditorService>(&serviceConfig);
    connections = std::make_unique<DeviceConnectionPolicy>(*service, backend->api(), connection);
}

void DeviceStack::stopWork()
{
    // The null checks let this run before begin and again after end, which the destructor relies
    // on when the owner has already called end.
    if (connections != nullptr)
        connections->stopReading();
    if (service != nullptr)
        service->disconnect();
}

void DeviceStack::endService()
{
    service.reset();
}

void DeviceStack::end()
{
    stopWork();
    endService();
    connections.reset();
}

std::unique_ptr<Lowrig::IHIDBackend> makeHIDBackend(const LaunchOptions& options, int attachDelayMs)
{
    // Being set is what selects the simulation; the text then supplies its configuration and
    // device count.
    if (!options.simulatedDevice)
        return Lowrig::makeSystemHIDBackend();
    const char* value = options.simulatedDevice->c_str();
    return std::make_unique<Lowrig::SimulatedDeviceBackend>(
        Lowrig::simulatedDeviceConfig(value), attachDelayMs, Lowrig::simulatedDeviceCount(value));
}

} // namespace Lowrig
