#pragma once

#include "DeviceLink/HIDAPI.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Simulation
{

class SimulatedHIDBus;

// Identifies one attachment of a simulated device. Never reused: a device that detaches and
// attaches again gets a new id.
using DeviceID = int;

// The device side of a simulated device: what the firmware of a real device would do.
// Called on the thread that writes (or opens, or closes), with no lock of the bus held, so it may
// call back into the bus (queueInputReport, detach, attach).
class IDeviceSide
{
public:
    virtual ~IDeviceSide() = default;
    // One output report exactly as the host wrote it: report[0] is the report id.
    virtual void outputReport(SimulatedHIDBus& bus, DeviceID device, const uint8_t* report,
                              size_t length) = 0;
    virtual void opened(SimulatedHIDBus&, DeviceID) {}
    virtual void closed(SimulatedHIDBus&, DeviceID) {}
};

// A HID bus in memory that behaves as hidapi does over hidraw. Every public function may be
// called from any thread.
class SimulatedHIDBus : public Tolvane::IHIDAPI
{
public:
    SimulatedHIDBus();
    ~SimulatedHIDBus() override;
    SimulatedHIDBus(const SimulatedHIDBus&) = delete;
    SimulatedHIDBus& operator=(const SimulatedHIDBus&) = delete;

    // Attaches a device; enumeration lists attached devices in attachment order. side may be
    // null (a device that ignores what it is sent); it is shared with the caller.
    DeviceID attach(uint16_t vendorID, uint16_t productId, const std::string& path,
                    std::shared_ptr<IDeviceSide> side = nullptr);
    // Detaches a device: it leaves the enumeration, waiting reads return -1 at once, and every
    // later read or write on its handles returns -1. Returns false for an unknown or detached id.
    bool detach(DeviceID device);
    bool isAttached(DeviceID device) const;

    // Queues an input report (the bytes a read returns, without report id) on every handle open
    // on the device, readable after delayMs; no thread is involved, a waiting read wakes when the
    // earliest report falls due. Reports are read in the order they become due.
    // Returns false when the device is not attached. Reports longer than a read's buffer are cut.
    bool queueInputReport(DeviceID device, const uint8_t* data, size_t length, int delayMs = 0);

    // Faults: opening fails; opening fails because the user lacks the permission (deniesAccess
    // then answers true for its path); reads fail with -1 (the device stays attached); writes
    // report shortBy bytes fewer than were written.
    void setOpenFails(DeviceID device, bool fails);
    void setOpenDenied(DeviceID device, bool denied);
    void setReadFails(DeviceID device, bool fails);
    void setWriteShortBy(DeviceID device, int shortBy);
    // Every write takes delayMs before the device sees it and the write returns, as a slow device's
    // does. A write already waiting ends early when the delay is lowered (0 releases it at once).
    void setWriteDelayMs(DeviceID device, int delayMs);

    // The file whose lock stands for every device of this bus (see DeviceLink/DeviceLock.h); empty,
    // the default, for devices that live only in this process.
    void setLockFile(const std::string& file);

    // Observation for tests.
    int openHandleCount(DeviceID device) const;
    int openAttemptCount(DeviceID device) const;
    // How many times the bus was enumerated: each scan of a device manager is one.
    int enumerationCount() const;
    // The output reports written to the device, oldest first, report id included: the latest
    // 10000, so that long runs keep a bounded history.
    std::vector<std::vector<uint8_t>> writtenReports(DeviceID device) const;

    // IHIDAPI
    hid_device_info* enumerate(unsigned short vendorID, unsigned short productId) override;
    void freeEnumeration(hid_device_info* devices) override;
    hid_device* openPath(const char* path) override;
    int readTimeout(hid_device* device, unsigned char* data, size_t length, int milliseconds) override;
    int write(hid_device* device, const unsigned char* data, size_t length) override;
    void close(hid_device* device) override;
    const wchar_t* error(hid_device* device) override;
    bool deniesAccess(const char* path) override;
    std::string lockFileFor(const char* path) override;

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace Simulation
