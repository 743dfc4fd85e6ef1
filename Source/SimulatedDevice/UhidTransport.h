#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Simulation
{

// The kernel's side of a virtual HID device: /dev/uhid, through which a program becomes a HID
// device that the kernel lists as /dev/hidrawN, as if it had been plugged in. Linux only.
//
// Threads: one thread creates, destroys and reads events; sendInput may be called from another
// thread at the same time (each event is one write, which the kernel takes whole).
class UhidTransport
{
public:
    enum class OpenResult
    {
        Opened,
        Missing, // no such file: the kernel has no uhid (modprobe uhid)
        Denied,  // this user may not open it
        Failed,
    };

    struct Identity
    {
        uint16_t vendorID = 0;
        uint16_t productId = 0;
        std::string name;
        // Unique per device, so that its hidraw node can be told from others' (HID_UNIQ).
        std::string uniq;
    };

    struct Event
    {
        enum class Kind
        {
            None,    // nothing to read yet
            Started, // a driver took the device: its hidraw node follows
            Stopped,
            Opened, // the first host opened the node
            Closed, // the last host closed it
            Output, // an output report: data[0] is the report id, 0 without ids
            Failed, // the file cannot be read any more
            Other,
        };
        Kind kind = Kind::None;
        std::vector<uint8_t> data;
    };

    UhidTransport() = default;
    ~UhidTransport();
    UhidTransport(const UhidTransport&) = delete;
    UhidTransport& operator=(const UhidTransport&) = delete;

    OpenResult open(const std::string& path = "/dev/uhid");
    // Makes the device: bus USB, 64-byte vendor input and output reports without report ids.
    bool create(const Identity& identity);
    // Removes the device, as an unplug does. Nothing happens when none exists.
    void destroy();
    bool exists() const { return created; }
    // One input report (without report id) from the device to the host.
    bool sendInput(const uint8_t* data, size_t length);
    // Readable when the kernel has an event; for poll().
    int eventFD() const { return descriptor; }
    // The kernel's next event, once eventFD is readable. Requests for feature reports are refused
    // here, as the device has none.
    Event readEvent();

private:
    bool writeEvent(const void* event, size_t length);
    void refuseReportRequest(uint32_t replyType, uint32_t requestID);

    int descriptor = -1;
    bool created = false;
};

// The hidraw node ("/dev/hidraw3") the kernel made for the HID device whose uniq is given, or
// empty while there is none.
std::string hidrawNodeOf(const std::string& uniq);

} // namespace Simulation
