#pragma once

#include <hidapi.h>

#include <cstddef>
#include <string>

namespace Tolvane
{

// The hidapi calls the device manager and its devices make, behind one seam so that the same
// manager runs over a simulated bus. Each function has the contract of its hidapi namesake
// (hid_enumerate, hid_free_enumeration, hid_open_path, hid_read_timeout, hid_write, hid_close,
// hid_error). readTimeout runs on a device's reader thread, write on any thread, the others on the
// GUI thread.
class IHIDAPI
{
public:
    virtual ~IHIDAPI() = default;
    // Returns a list owned by the caller until freeEnumeration, or null when there is none.
    virtual hid_device_info* enumerate(unsigned short vendorID, unsigned short productId) = 0;
    virtual void freeEnumeration(hid_device_info* devices) = 0;
    // Returns an open handle, or null on failure.
    virtual hid_device* openPath(const char* path) = 0;
    virtual int readTimeout(hid_device* device, unsigned char* data, size_t length, int milliseconds) = 0;
    virtual int write(hid_device* device, const unsigned char* data, size_t length) = 0;
    virtual void close(hid_device* device) = 0;
    // Why the last call on device failed, or with null, the last openPath or enumerate. Never null;
    // valid until the next call.
    virtual const wchar_t* error(hid_device* device) = 0;
    // True when the device at path exists but this user may not open it for reading and writing.
    virtual bool deniesAccess(const char* path) = 0;
    // The file whose lock stands for the device at path (DeviceLock.h), or empty when the device is
    // private to this process and needs none. GUI thread.
    virtual std::string lockFileFor(const char* path);
};

// The real hidapi; lives for the whole process.
IHIDAPI& systemHIDAPI();

} // namespace Tolvane
