#include "DeviceLink/USBDeviceManager.h"

#include "Core/Result.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Tolvane
{

namespace
{
// hidapi's texts are wide; the log is UTF-8. Invalid code points become '?'.
std::string toUTF8(const wchar_t* text)
{
    std::string out;
    for (; text != nullptr && *text != 0; ++text)
    {
        const auto c = static_cast<uint32_t>(*text);
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000 && (c < 0xD800 || c > 0xDFFF))
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c >= 0x10000 && c < 0x110000)
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
            out += '?';
    }
    return out;
}
} // namespace

USBDeviceManager::HIDDevice::HIDDevice(IHIDAPI& hidAPI, hid_device* openHandle, std::string devicePath,
                                       uint16_t vendor, uint16_t product,
                                       std::unique_ptr<DeviceLock> heldLock)
    : hid(hidAPI), handle(openHandle), path(std::move(devicePath)), vendorID(vendor), productID(product),
      deviceLock(std::move(heldLock))
{
}

USBDeviceManager::HIDDevice::~HIDDevice()
{
    close();
}

int USBDeviceManager::HIDDevice::read(uint8_t* buffer, unsigned length, int timeoutMs)
{
    hid_device* current = handle.load();
    if (current == nullptr)
        return -1;
    return hid.readTimeout(current, buffer, length, timeoutMs);
}

int USBDeviceManager::HIDDevice::write(const uint8_t* data, unsigned length)
{
    std::lock_guard<std::mutex> guard(lock);
    hid_device* current = handle.load();
    if (current == nullptr)
        return -1;
    const int written = hid.write(current, data, length);
    if (written < 0)
        return -1;
    // Some platforms report the device's whole report size, which can exceed length; a short count
    // is passed on so that the sender sees the report did not go out whole.
    return std::min(written, static_cast<int>(length));
}

void USBDeviceManager::HIDDevice::close()
{
    std::lock_guard<std::mutex> guard(lock);
    hid_device* current = handle.exchange(nullptr);
    if (current != nullptr)
        hid.close(current);
    deviceLock.reset();
}

bool USBDeviceManager::HIDDevice::matchesPath(const char* otherPath)
{
    std::lock_guard<std::mutex> guard(lock);
    return handle.load() != nullptr && path == otherPath;
}

bool USBDeviceManager::HIDDevice::testAndSetRemovalReported()
{
    std::lock_guard<std::mutex> guard(lock);
    return std::exchange(removalReported, true);
}

bool USBDeviceManager::HIDDevice::isClosed()
{
    std::lock_guard<std::mutex> guard(lock);
    return handle.load() == nullptr;
}

USBDeviceManager::USBDeviceManager(IHandler* deviceHandler, std::vector<uint32_t> accepted, IHIDAPI& hidAPI)
    : handler(deviceHandler), hid(hidAPI)
{
    for (uint32_t word : accepted)
        acceptedIDs.push_back({static_cast<uint16_t>(word & 0xFFFFu), static_cast<uint16_t>(word >> 16)});
}

USBDeviceManager::~USBDeviceManager() = default;

const USBDeviceID* USBDeviceManager::findAccepted(uint16_t vendorID, uint16_t productID) const
{
    for (const USBDeviceID& id : acceptedIDs)
    {
        if (id.vendorID == vendorID && id.productID == productID)
            return &id;
    }
    return nullptr;
}

std::vector<AttachedDevice> USBDeviceManager::listAttached() const
{
    std::vector<AttachedDevice> attached;
    hid_device_info* enumeration = hid.enumerate(0, 0);
    for (hid_device_info* record = enumeration; record != nullptr; record = record->next)
    {
        if (record->path == nullptr || findAccepted(record->vendor_id, record->product_id) == nullptr)
            continue;
        // hidapi lists a device once per top-level collection, all under the same path.
        if (std::none_of(attached.begin(), attached.end(),
                         [record](const AttachedDevice& known) { return known.path == record->path; }))
            attached.push_back({record->path, record->vendor_id, record->product_id});
    }
    if (enumeration != nullptr)
        hid.freeEnumeration(enumeration);
    return attached;
}

void USBDeviceManager::setPathFilter(std::function<bool(const std::string&)> wanted)
{
    pathFilter = std::move(wanted);
}

void USBDeviceManager::noteFailedOpen(const char* path, std::vector<UnopenedDevice>& failedNow)
{
    UnopenedDevice failure{path, toUTF8(hid.error(nullptr)), hid.deniesAccess(path)};
    const bool knownBefore = std::any_of(unopened.begin(), unopened.end(),
                                         [path](const UnopenedDevice& known) { return known.path == path; });
    if (!knownBefore)
        logMessage(Warning, "Cannot open USB device %s%s: %s", path,
                   failure.accessDenied ? " (permission denied)" : "", failure.reason.c_str());
    failedNow.push_back(std::move(failure));
}

void USBDeviceManager::scan()
{
    std::vector<HIDDevice*> missing;
    for (const auto& device : devices)
        missing.push_back(device.get());
    std::vector<std::unique_ptr<HIDDevice>> added;
    locked.clear();
    std::vector<UnopenedDevice> failedNow;

    for (const AttachedDevice& record : listAttached())
    {
        const char* path = record.path.c_str();
        auto held = std::find_if(devices.begin(), devices.end(),
                                 [path](const auto& device) { return device->matchesPath(path); });
        if (held != devices.end())
        {
            missing.erase(std::remove(missing.begin(), missing.end(), held->get()), missing.end());
            continue;
        }
        if (pathFilter && !pathFilter(record.path))
            continue;
        std::unique_ptr<DeviceLock> lock;
        const std::string lockFile = hid.lockFileFor(path);
        if (!lockFile.empty() && DeviceLock::tryTake(lockFile, lock) == DeviceLock::Attempt::HeldElsewhere)
        {
            locked.push_back({record.path, DeviceLock::describeHolder(lockFile)});
            continue;
        }
        if (hid_device* opened = hid.openPath(path))
            added.push_back(std::make_unique<HIDDevice>(hid, opened, record.path, record.vendorID,
                                                        record.productID, std::move(lock)));
        else
            noteFailedOpen(path, failedNow);
    }
    unopened = std::move(failedNow);

    for (auto& device : added)
    {
        HIDDevice* reported = device.get();
        devices.push_back(std::move(device));
        if (handler != nullptr)
            handler->deviceAdded(reported);
    }

    for (HIDDevice* device : missing)
    {
        if (!device->testAndSetRemovalReported() && handler != nullptr)
            handler->deviceRemoved(device);
        if (device->isClosed())
        {
            devices.erase(std::find_if(devices.begin(), devices.end(),
                                       [device](const auto& owned) { return owned.get() == device; }));
        }
    }
}

} // namespace Tolvane
