#pragma once

#include "DeviceLink/DeviceLock.h"
#include "DeviceLink/HIDAPI.h"
#include "DeviceLink/IUSBHIDDevice.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Tolvane
{

// One accepted kind of device. As a 32-bit word: vendor id in the low 16 bits, product id in
// the high 16 bits.
struct USBDeviceID
{
    uint16_t vendorID = 0;
    uint16_t productID = 0;
};

// An accepted device as the enumeration lists it, once per path.
struct AttachedDevice
{
    std::string path;
    uint16_t vendorID = 0;
    uint16_t productID = 0;
};

// Finds accepted HID devices by polling. The constructor, the destructor and scan run on the GUI
// thread; the handler is called synchronously from scan. Every hidapi call goes through hid.
class USBDeviceManager
{
public:
    class IHandler
    {
    public:
        virtual ~IHandler() = default;
        // A device was opened. It stays valid until the scan that deletes it or until the manager
        // is destroyed.
        virtual void deviceAdded(IUSBHIDDevice* device) = 0;
        // A held device is no longer enumerated; reported once. The manager deletes it in this same
        // scan if the handler closes it here, otherwise it stays held, open, until destruction.
        virtual void deviceRemoved(IUSBHIDDevice* device) = 0;
    };

    // The manager's device. read runs on the transport's reader thread without the lock; write on
    // any thread; close on the GUI thread, never while a read is in progress.
    class HIDDevice final : public IUSBHIDDevice
    {
    public:
        // lock (may be null) is held until the device is closed.
        HIDDevice(IHIDAPI& hid, hid_device* handle, std::string path, uint16_t vendorID, uint16_t productID,
                  std::unique_ptr<DeviceLock> lock = nullptr);
        ~HIDDevice() override;
        HIDDevice(const HIDDevice&) = delete;
        HIDDevice& operator=(const HIDDevice&) = delete;

        int read(uint8_t* buffer, unsigned length, int timeoutMs) override;
        // Returns -1 on failure or when closed, else the bytes hidapi wrote, at most length.
        int write(const uint8_t* data, unsigned length) override;
        void close() override;
        uint16_t getVendorID() override { return vendorID; }
        uint16_t getProductID() override { return productID; }
        const std::string& getPath() const { return path; }

        // True while open and at exactly this path.
        bool matchesPath(const char* otherPath);
        // Sets the removal flag; returns whether it was already set.
        bool testAndSetRemovalReported();
        bool isClosed();

    private:
        IHIDAPI& hid;
        std::mutex lock;
        std::atomic<hid_device*> handle;
        const std::string path;
        bool removalReported = false;
        const uint16_t vendorID;
        const uint16_t productID;
        std::unique_ptr<DeviceLock> deviceLock;
    };

    // An accepted device that another program (or another open in this one) holds locked.
    struct LockedDevice
    {
        std::string path;
        std::string holder; // DeviceLock::describeHolder
    };

    // An accepted device that is enumerated but could not be opened.
    struct UnopenedDevice
    {
        std::string path;
        std::string reason;        // hidapi's, as UTF-8
        bool accessDenied = false; // this user lacks the permission to open it
    };

    // handler is borrowed and may be null. Opens nothing.
    USBDeviceManager(IHandler* handler, std::vector<uint32_t> acceptedIDs, IHIDAPI& hid = systemHIDAPI());
    // Closes and deletes every held device; calls no handler operation.
    ~USBDeviceManager();
    USBDeviceManager(const USBDeviceManager&) = delete;
    USBDeviceManager& operator=(const USBDeviceManager&) = delete;

    // One polling pass: opens and reports new accepted devices, then reports the missing ones
    // and deletes those that are closed.
    void scan();
    // The accepted devices that the last scan could not open. Each is logged once, when its open
    // first fails; it leaves the list when it opens or is no longer enumerated.
    const std::vector<UnopenedDevice>& getUnopenedDevices() const { return unopened; }

    // The accepted devices attached now, in enumeration order; opens nothing. GUI thread.
    std::vector<AttachedDevice> listAttached() const;
    // From now on, scan opens only the paths that wanted accepts (all when empty). GUI thread.
    void setPathFilter(std::function<bool(const std::string& path)> wanted);
    // The wanted devices that the last scan left alone because another program held their lock; the
    // next scan tries again.
    const std::vector<LockedDevice>& getLockedDevices() const { return locked; }

private:
    const USBDeviceID* findAccepted(uint16_t vendorID, uint16_t productID) const;
    // Records why path did not open, logging it unless the previous scan already had.
    void noteFailedOpen(const char* path, std::vector<UnopenedDevice>& failedNow);

    IHandler* const handler;
    std::vector<USBDeviceID> acceptedIDs;
    IHIDAPI& hid;
    std::vector<std::unique_ptr<HIDDevice>> devices;
    std::vector<UnopenedDevice> unopened;
    std::function<bool(const std::string&)> pathFilter;
    std::vector<LockedDevice> locked;
};

} // namespace Tolvane
