/*
 * Forwards HID calls to the hidapi library and adds two answers of its own: whether the user lacks
 * permission for a path, and which file to lock for a device. The object keeps no state, and
 * systemHIDAPI hands the same one to every caller.
 */
#include "DeviceLink/HIDAPI.h"

#include <cerrno>
#include <unistd.h>

namespace Tolvane
{

namespace
{
class SystemHIDAPI final : public IHIDAPI
{
public:
    hid_device_info* enumerate(unsigned short vendorID, unsigned short productId) override
    {
        return hid_enumerate(vendorID, productId);
    }

    void freeEnumeration(hid_device_info* devices) override { hid_free_enumeration(devices); }

    hid_device* openPath(const char* path) override { return hid_open_path(path); }

    int readTimeout(hid_device* device, unsigned char* data, size_t length, int milliseconds) override
    {
        return hid_read_timeout(device, data, length, milliseconds);
    }

    int write(hid_device* device, const unsigned char* data, size_t length) override
    {
        return hid_write(device, data, length);
    }

    void close(hid_device* device) override { hid_close(device); }

    const wchar_t* error(hid_device* device) override { return hid_error(device); }

    // errno is read only after access has failed. A missing path sets ENOENT and so gives false,
    // which keeps an absent device apart from a forbidden one.
    bool deniesAccess(const char* path) override
    {
        // errno after hid_open_path is not part of its contract; ask the file system instead.
        return ::access(path, R_OK | W_OK) != 0 && errno == EACCES;
    }

    // hidraw's paths are the device nodes themselves.
    std::string lockFileFor(const char* path) override { return path; }
};
} // namespace

std::string IHIDAPI::lockFileFor(const char*)
{
    return {};
}

IHIDAPI& systemHIDAPI()
{
    static SystemHIDAPI api;
    return api;
}

} // namespace Tolvane
