#pragma once

#include "SimulatedDevice/SimulatedLowrigDevice.h"
#include "SimulatedDevice/UhidTransport.h"

#include <functional>
#include <string>

namespace Simulation
{

// The simulated Lowrig device as a HID device of the kernel: what a host writes to its hidraw
// node reaches the simulated device, and what the device answers comes back as input reports.
// A firmware restart removes the kernel's device and makes it again when the simulated device is
// back, under whatever hidraw node the kernel then gives.
//
// Threads: run() on one thread until a byte arrives on stopFD; it starts and joins one thread of
// its own per attachment, which carries the device's answers to the kernel.
class UhidLowrigDevice
{
public:
    // nodeReady is called on run()'s thread with each hidraw node the device gets.
    UhidLowrigDevice(SimulatedLowrigConfig config, std::string uniq,
                     std::function<void(const std::string& node)> nodeReady);
    ~UhidLowrigDevice();
    UhidLowrigDevice(const UhidLowrigDevice&) = delete;
    UhidLowrigDevice& operator=(const UhidLowrigDevice&) = delete;

    UhidTransport::OpenResult open(const std::string& uhidPath = "/dev/uhid");
    // Runs the device until stopFD is readable, then removes it. Returns false when the kernel's
    // side failed first.
    bool run(int stopFD);

private:
    class Attachment;

    const uint16_t vendorID;
    const uint16_t productId;
    // Declared in this order: the device leaves the bus before the bus goes.
    SimulatedHIDBus bus;
    SimulatedLowrigDevice device;
    UhidTransport transport;
    const std::string uniq;
    const std::function<void(const std::string&)> nodeReady;
};

} // namespace Simulation
