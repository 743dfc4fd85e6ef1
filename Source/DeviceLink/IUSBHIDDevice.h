#pragma once

#include <cstdint>

namespace Tolvane
{

// One open HID device. read runs on the packet transport's reader thread, write on any thread
// that sends, close on the GUI thread; close must not run while a read is in progress.
class IUSBHIDDevice
{
public:
    virtual ~IUSBHIDDevice() = default;
    // Waits up to timeoutMs for one input report and copies at most length bytes of it.
    // Returns the bytes copied, 0 when the time ran out, -1 on error.
    virtual int read(uint8_t* buffer, unsigned length, int timeoutMs) = 0;
    // Sends one output report; data[0] is the report id. Returns length, or -1 on error.
    virtual int write(const uint8_t* data, unsigned length) = 0;
    // Closes the device; later calls do nothing.
    virtual void close() = 0;
    virtual uint16_t getVendorID() = 0;
    virtual uint16_t getProductID() = 0;
};

} // namespace Tolvane
