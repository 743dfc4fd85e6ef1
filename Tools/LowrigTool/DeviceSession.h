#pragma once

#include "DeviceLink/USBDeviceManager.h"
#include "EditorService/LowrigEditorService.h"
#include "Launch/DeviceStack.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

// One device, connected to the editor's own service for the length of a command: the editor's
// device stack (service, device connection policy, transport, protocol) over hidapi or the
// simulated device that the launch options ask for, exactly as the editor runs them.
//
// Threads: the thread that opens the session plays the editor's GUI thread: it scans, connects,
// starts the service's tasks and waits. The service's listeners (worker and reader threads) only
// wake it. Ctrl-C (SIGINT) and SIGTERM are counted and wake it too; one session per process.
class DeviceSession
{
public:
    enum class Accepts
    {
        ReadyDevice, // a device the editor can work with (Idle after its refresh)
        AnyFirmware, // also one that needs a firmware update or whose refresh failed
    };

    DeviceSession();
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    struct ListedDevice
    {
        std::string path;
        uint16_t productID = 0;
        bool mayOpen = true; // this user has the permission to open it
        std::string inUseBy; // the program holding its lock, empty when none
    };
    // The accepted devices attached now; opens none of them.
    std::vector<ListedDevice> listDevices();

    // Opens the device at devicePath (empty: the only one attached), connects the service and waits
    // for its refresh. Returns 0, or the exit status after printing why not.
    int open(const std::string& devicePath, Accepts accepts);

    Lowrig::LowrigEditorService& getService() { return *stack.getService(); }
    bool isSimulated() const { return simulated; }
    const std::string& getPath() const { return currentPath; }

    // Waits until done() holds, scanning for departures and arrivals at the editor's polling
    // interval. Returns false when interrupted first.
    bool waitUntil(const std::function<bool()>& done);
    // Makes waitUntil look at its condition again; any thread.
    void wake();
    // How many times the service reported newly read or written device data so far (the open's
    // refresh included); any thread.
    int dataReports() const;
    // Whether the service has reported the end of that task, after all it did; any thread.
    bool hasEnded(Lowrig::LowrigEditorService::TaskNumber task) const;
    // Whether the device is still attached (or back after a restart): a failure while it is not
    // was an unplug.
    bool isStillAttached() const;
    // What to tell of a device that answered nothing, with the product id it reported.
    std::string notAnsweringText() const;
    // How many interrupts arrived so far.
    int interrupts() const;
    // From now on a device that appears at a path not attached when the session opened is taken
    // as this one coming back (a firmware update restarts it, and it may come back elsewhere).
    void acceptReturnElsewhere();
    // Gives the protocol back (a block being sent or read is finished first) and closes the device.
    void close();
    // Closes the device and ends the service once its running task has returned, so that every
    // function a task was given has finished. getService must not be called afterwards.
    void endService();

private:
    std::vector<Tolvane::AttachedDevice> attachedDevices() const;
    bool wanted(const std::string& path) const;
    // Notes the path of the device in use after a scan: a device that came back elsewhere is this one.
    void noteDeviceInUse();
    int settleTimeMs(const std::string& path) const;
    int openFailure(const std::string& path) const;

    Lowrig::DeviceStack stack;
    const bool simulated;
    Lowrig::LowrigEditorService::Listener listener;
    std::string currentPath;
    uint16_t currentProductID = 0;
    std::set<std::string> pathsAtStart;
    bool returnElsewhere = false;
    int wakeRead = -1;
    int wakeWrite = -1;
    int interruptsSeen = 0;
    std::atomic<bool> lastReportedIdle{false};
    std::atomic<bool> reportedAfterIdle{false};
    std::atomic<int> dataReportCount{0};
    mutable std::mutex endedLock;
    std::set<Lowrig::LowrigEditorService::TaskNumber> endedTasks;
};
