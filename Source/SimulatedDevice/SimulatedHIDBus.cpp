/*
 * Keeps a HID bus in memory: devices, the handles open on them and the input reports waiting on
 * each handle. All of it sits in State under one mutex, with one condition variable that wakes
 * waiting reads and delayed writes. A report queued for a device is copied to each handle open on
 * it, and readTimeout hands it out once it falls due; write records the host's report and passes
 * it to the device's IDeviceSide. Calls to a side are made after the mutex is released, since a
 * side may call back into the bus.
 */
#include "SimulatedDevice/SimulatedHIDBus.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include <sys/prctl.h>

namespace Simulation
{

namespace
{
using Clock = std::chrono::steady_clock;

// Older output reports are dropped so that long runs keep a bounded history.
constexpr size_t maxWrittenReports = 10000;

// One attachment with its fault settings and counters. Entries are never erased from
// State::devices, even on detach, so a Device pointer stays valid while write gives up the lock to
// wait.
struct Device
{
    uint16_t vendorID = 0;
    uint16_t productId = 0;
    std::string path;
    std::shared_ptr<IDeviceSide> side;
    bool attached = true;
    bool openFails = false;
    bool openDenied = false;
    int openAttempts = 0;
    bool readFails = false;
    int writeShortBy = 0;
    int writeDelayMs = 0;
    std::deque<std::vector<uint8_t>> writtenReports;
};

struct Handle
{
    DeviceID device = 0;
    // Pending input reports by (due time, arrival number): read in the order they become due.
    std::map<std::pair<Clock::time_point, uint64_t>, std::vector<uint8_t>> pending;
};

// Handles are opaque numbers rather than addresses, so a stale handle never aliases a new one.
using HandleToken = uintptr_t;

// The pointer is only a number in disguise: nothing here dereferences it. Tokens start at 1,
// because 0 would be the null that openPath returns on failure.
hid_device* toHIDDevice(HandleToken token)
{
    return reinterpret_cast<hid_device*>(token);
}

HandleToken toToken(hid_device* device)
{
    return reinterpret_cast<HandleToken>(device);
}

// A real device's report wakes its reader as it arrives. A timed wait here would wake up to the
// thread's timer slack (50 us by default) late, which adds up over a transfer's hundreds of
// reports, so each reading thread asks for none.
void wakeReadersOnTime()
{
    thread_local bool asked = false;
    if (!asked)
    {
        // The slack is in nanoseconds and 0 would restore the default, so 1 is the smallest value
        // to ask for. It holds for the calling thread alone, hence the thread_local flag.
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        asked = true;
    }
}
} // namespace

struct SimulatedHIDBus::State
{
    mutable std::mutex lock;
    // Woken whenever a read may have something new to see.
    std::condition_variable changed;
    std::map<DeviceID, Device> devices;
    // Ids of the attached devices only. openPath and deniesAccess walk it from the front, so the
    // earliest attachment wins when two share a path.
    std::vector<DeviceID> attachOrder;
    std::map<HandleToken, Handle> handles;
    // Starts at 1, since openPath uses 0 for "no device found".
    DeviceID nextDeviceID = 1;
    HandleToken nextHandle = 1;
    // One counter for the whole bus. It breaks ties between reports due at the same instant, so
    // that they are read in the order they were queued.
    uint64_t nextReportNumber = 0;
    int enumerations = 0;
    // hid_error(NULL): the last failure of openPath.
    std::wstring lastError = L"Success";
    // Per handle, the last failure of a read or write on it.
    std::map<HandleToken, std::wstring> handleErrors;
    std::string lockFile;

    Device* findDevice(DeviceID id)
    {
        auto it = devices.find(id);
        return it == devices.end() ? nullptr : &it->second;
    }

    const Device* findDevice(DeviceID id) const
    {
        auto it = devices.find(id);
        return it == devices.end() ? nullptr : &it->second;
    }

    Device* findAttached(DeviceID id)
    {
        Device* device = findDevice(id);
        return device != nullptr && device->attached ? device : nullptr;
    }
};

SimulatedHIDBus::SimulatedHIDBus() : state(std::make_unique<State>()) {}

// Defined here because unique_ptr needs the complete State to delete it.
SimulatedHIDBus::~SimulatedHIDBus() = default;

DeviceID SimulatedHIDBus::attach(uint16_t vendorID, uint16_t productId, const std::string& path,
                                 std::shared_ptr<IDeviceSide> side)
{
    std::lock_guard<std::mutex> guard(state->lock);
    const DeviceID id = state->nextDeviceID++;
    Device& device = state->devices[id];
    device.vendorID = vendorID;
    device.productId = productId;
    device.path = path;
    device.side = std::move(side);
    state->attachOrder.push_back(id);
    return id;
}

bool SimulatedHIDBus::detach(DeviceID id)
{
    {
        std::lock_guard<std::mutex> guard(state->lock);
        Device* device = state->findAttached(id);
        if (device == nullptr)
            return false;
        device->attached = false;
        auto& order = state->attachOrder;
        order.erase(std::remove(order.begin(), order.end(), id), order.end());
        for (auto& entry : state->handles)
        {
            // Unread reports go with the device; the handles themselves stay until the host closes
            // them.
            if (entry.second.device == id)
                entry.second.pending.clear();
        }
    }
    // Wakes waiting reads, and writes still in their delay, so that both see attached false and
    // return -1.
    state->changed.notify_all();
    return true;
}

bool SimulatedHIDBus::isAttached(DeviceID id) const
{
    std::lock_guard<std::mutex> guard(state->lock);
    const Device* device = state->findDevice(id);
    return device != nullptr && device->attached;
}

// The due time is fixed once for all handles. A report queued at 0 ms with a delay of 10 falls due
// at 10; one queued at 3 ms with a delay of 2 falls due at 5 and is read first. With no handle
// open the report is lost, yet the result is still true.
bool SimulatedHIDBus::queueInputReport(DeviceID id, const uint8_t* data, size_t length, int delayMs)
{
    {
        std::lock_guard<std::mutex> guard(state->lock);
        if (state->findAttached(id) == nullptr)
            return false;
        const auto due = Clock::now() + std::chrono::milliseconds(std::max(delayMs, 0));
        const uint64_t number = state->nextReportNumber++;
        for (auto& entry : state->handles)
        {
            if (entry.second.device == id)
                entry.second.pending.emplace(std::make_pair(due, number),
                                             std::vector<uint8_t>(data, data + length));
        }
    }
    state->changed.notify_all();
    return true;
}

void SimulatedHIDBus::setOpenFails(DeviceID id, bool fails)
{
    std::lock_guard<std::mutex> guard(state->lock);
    if (Device* device = state->findDevice(id))
        device->openFails = fails;
}

void SimulatedHIDBus::setOpenDenied(DeviceID id, bool denied)
{
    std::lock_guard<std::mutex> guard(state->lock);
    if (Device* device = state->findDevice(id))
        device->openDenied = denied;
}

void SimulatedHIDBus::setReadFails(DeviceID id, bool fails)
{
    {
        std::lock_guard<std::mutex> guard(state->lock);
        if (Device* device = state->findDevice(id))
            device->readFails = fails;
    }
    // A read already waiting must wake to fail. Pending reports are kept, so they can be read once
    // the fault is lifted.
    state->changed.notify_all();
}

void SimulatedHIDBus::setWriteShortBy(DeviceID id, int shortBy)
{
    std::lock_guard<std::mutex> guard(state->lock);
    if (Device* device = state->findDevice(id))
        device->writeShortBy = shortBy;
}

void SimulatedHIDBus::setWriteDelayMs(DeviceID id, int delayMs)
{
    {
        std::lock_guard<std::mutex> guard(state->lock);
        if (Device* device = state->findDevice(id))
            device->writeDelayMs = std::max(delayMs, 0);
    }
    // A write in its delay wakes and works out its due time again.
    state->changed.notify_all();
}

int SimulatedHIDBus::openHandleCount(DeviceID id) const
{
    std::lock_guard<std::mutex> guard(state->lock);
    // Handles of a detached device count too, until they are closed.
    return static_cast<int>(std::count_if(state->handles.begin(), state->handles.end(),
                                          [id](const auto& entry) { return entry.second.device == id; }));
}

int SimulatedHIDBus::openAttemptCount(DeviceID id) const
{
    std::lock_guard<std::mutex> guard(state->lock);
    const Device* device = state->findDevice(id);
    return device != nullptr ? device->openAttempts : 0;
}

std::vector<std::vector<uint8_t>> SimulatedHIDBus::writtenReports(DeviceID id) const
{
    std::lock_guard<std::mutex> guard(state->lock);
    const Device* device = state->findDevice(id);
    if (device == nullptr)
        return {};
    return {device->writtenReports.begin(), device->writtenReports.end()};
}

int SimulatedHIDBus::enumerationCount() const
{
    std::lock_guard<std::mutex> guard(state->lock);
    return state->enumerations;
}

hid_device_info* SimulatedHIDBus::enumerate(unsigned short vendorID, unsigned short productId)
{
    std::lock_guard<std::mutex> guard(state->lock);
    ++state->enumerations;
    hid_device_info* first = nullptr;
    // Points at the pointer to fill next: first to begin with, then the next field of the last
    // node. The list thus grows in attachment order, with no special case for an empty one.
    hid_device_info** link = &first;
    for (DeviceID id : state->attachOrder)
    {
        const Device& device = state->devices.at(id);
        // An id of 0 matches any vendor or product.
        if ((vendorID != 0 && vendorID != device.vendorID) ||
            (productId != 0 && productId != device.productId))
            continue;
        auto* info = new hid_device_info{};
        info->path = new char[device.path.size() + 1];
        std::memcpy(info->path, device.path.c_str(), device.path.size() + 1);
        info->vendor_id = device.vendorID;
        info->product_id = device.productId;
        info->bus_type = HID_API_BUS_USB;
        *link = info;
        link = &info->next;
    }
    return first;
}

void SimulatedHIDBus::freeEnumeration(hid_device_info* devices)
{
    while (devices != nullptr)
    {
        hid_device_info* next = devices->next;
        // Counterpart of enumerate, which takes path from new[] and the node from new; lists from
        // elsewhere must not be passed in.
        delete[] devices->path;
        delete devices;
        devices = next;
    }
}

// Finds the device and registers a handle under the lock, then tells the side. An attempt is
// counted even when it is denied or fails, and a denial is looked at before a general failure.
hid_device* SimulatedHIDBus::openPath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    DeviceID opened = 0;
    std::shared_ptr<IDeviceSide> side;
    HandleToken token = 0;
    {
        std::lock_guard<std::mutex> guard(state->lock);
        for (DeviceID id : state->attachOrder)
        {
            const Device& device = state->devices.at(id);
            if (device.path == path)
            {
                opened = id;
                break;
            }
        }
        if (opened == 0)
        {
            state->lastError = L"Simulated bus: no device at this path";
            return nullptr;
        }
        Device& device = state->devices.at(opened);
        ++device.openAttempts;
        if (device.openDenied)
        {
            state->lastError = L"Simulated bus: permission denied";
            return nullptr;
        }
        if (device.openFails)
        {
            state->lastError = L"Simulated bus: the device does not open";
            return nullptr;
        }
        state->lastError = L"Success";
        side = device.side;
        token = state->nextHandle++;
        // Registered before opened runs, so that a report the side queues from there reaches this
        // handle.
        state->handles[token].device = opened;
    }
    if (side)
        side->opened(*this, opened);
    return toHIDDevice(token);
}

// Returns the number of bytes copied, 0 on a timeout, and -1 when the handle is unknown or its
// device cannot be read. Each pass looks up the handle and device again, because the wait releases
// the lock and either may be closed or detached meanwhile.
int SimulatedHIDBus::readTimeout(hid_device* handle, unsigned char* data, size_t length, int milliseconds)
{
    wakeReadersOnTime();
    const HandleToken token = toToken(handle);
    const bool waitsForever = milliseconds < 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
    std::unique_lock<std::mutex> guard(state->lock);
    for (;;)
    {
        auto handleIt = state->handles.find(token);
        if (handleIt == state->handles.end())
            return -1;
        const Device* device = state->findDevice(handleIt->second.device);
        if (device == nullptr || !device->attached || device->readFails)
            return -1;
        auto& pending = handleIt->second.pending;
        const auto now = Clock::now();
        // Checked before the deadline, so a timeout of 0 still returns a report that is already
        // due.
        if (!pending.empty() && pending.begin()->first.first <= now)
        {
            const std::vector<uint8_t>& report = pending.begin()->second;
            const size_t copied = std::min(length, report.size());
            if (copied > 0)
                std::memcpy(data, report.data(), copied);
            pending.erase(pending.begin());
            return static_cast<int>(copied);
        }
        if (!waitsForever && now >= deadline)
            return 0;
        if (pending.empty() && waitsForever)
            state->changed.wait(guard);
        else
        {
            // Sleeps until the deadline or the earliest report, whichever comes first. With a
            // timeout of 100 ms, a report due at 30 wakes the read at 30, while one due at 150
            // stays pending and the call returns 0 at 100. In an endless wait deadline is merely
            // the start time, so the report's due time replaces it.
            auto wake = deadline;
            if (!pending.empty() && (waitsForever || pending.begin()->first.first < wake))
                wake = pending.begin()->first.first;
            state->changed.wait_until(guard, wake);
        }
    }
}

int SimulatedHIDBus::write(hid_device* handle, const unsigned char* data, size_t length)
{
    DeviceID target = 0;
    std::shared_ptr<IDeviceSide> side;
    int result = 0;
    {
        std::unique_lock<std::mutex> guard(state->lock);
        auto handleIt = state->handles.find(toToken(handle));
        if (handleIt == state->handles.end())
            return -1;
        target = handleIt->second.device;
        Device* device = state->findAttached(target);
        if (device == nullptr)
            return -1;
        // Recorded before the delay, so the report is in the history even if the device leaves
        // during the wait and the write returns -1.
        device->writtenReports.emplace_back(data, data + length);
        if (device->writtenReports.size() > maxWrittenReports)
            device->writtenReports.pop_front();
        const auto started = Clock::now();
        for (;;)
        {
            // Worked out on each pass from the fixed start: a delay lowered from 500 to 100 ms
            // when 200 have passed ends the wait at once.
            const auto due = started + std::chrono::milliseconds(device->writeDelayMs);
            if (!device->attached || Clock::now() >= due)
                break;
            state->changed.wait_until(guard, due);
        }
        if (!device->attached)
            return -1;
        side = device->side;
        // A 65-byte report with writeShortBy 1 returns 64, while the side still receives all 65
        // bytes. The result does not go below 0.
        result = std::max(static_cast<int>(length) - device->writeShortBy, 0);
    }
    if (side)
        side->outputReport(*this, target, data, length);
    return result;
}

void SimulatedHIDBus::close(hid_device* handle)
{
    DeviceID closed = 0;
    std::shared_ptr<IDeviceSide> side;
    {
        std::lock_guard<std::mutex> guard(state->lock);
        auto handleIt = state->handles.find(toToken(handle));
        if (handleIt == state->handles.end())
            return;
        closed = handleIt->second.device;
        state->handles.erase(handleIt);
        state->handleErrors.erase(toToken(handle));
        // findDevice rather than findAttached: the side hears of the close even after its device
        // has left the bus.
        if (const Device* device = state->findDevice(closed))
            side = device->side;
    }
    // A read still waiting on this handle finds it gone and returns -1.
    state->changed.notify_all();
    if (side)
        side->closed(*this, closed);
}

// Works out the text for a handle from the present state of the handle and its device. The caller
// gets a bare pointer, so the string is kept in handleErrors, where the next call for the same
// handle rewrites it and close erases it.
const wchar_t* SimulatedHIDBus::error(hid_device* handle)
{
    std::lock_guard<std::mutex> guard(state->lock);
    if (handle == nullptr)
        return state->lastError.c_str();
    std::wstring& text = state->handleErrors[toToken(handle)];
    auto handleIt = state->handles.find(toToken(handle));
    const Device* device =
        handleIt == state->handles.end() ? nullptr : state->findDevice(handleIt->second.device);
    if (device == nullptr)
        text = L"Simulated bus: unknown handle";
    else if (!device->attached)
        text = L"Simulated bus: the device has left the bus";
    else if (device->readFails)
        text = L"Simulated bus: reads fail";
    else
        text = L"Success";
    return text.c_str();
}

// Searches as openPath does, so both judge the same device when a path occurs twice.
bool SimulatedHIDBus::deniesAccess(const char* path)
{
    if (path == nullptr)
        return false;
    std::lock_guard<std::mutex> guard(state->lock);
    for (DeviceID id : state->attachOrder)
    {
        const Device& device = state->devices.at(id);
        if (device.path == path)
            return device.openDenied;
    }
    return false;
}

void SimulatedHIDBus::setLockFile(const std::string& file)
{
    std::lock_guard<std::mutex> guard(state->lock);
    state->lockFile = file;
}

// The path is ignored: one file stands for the whole bus.
std::string SimulatedHIDBus::lockFileFor(const char*)
{
    std::lock_guard<std::mutex> guard(state->lock);
    return state->lockFile;
}

} // namespace Simulation
