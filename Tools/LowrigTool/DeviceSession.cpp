/*
 * Connects a command to one attached Lowrig device and blocks the caller until the service reaches
 * the state the command needs. Listener callbacks and the signal handler only record what happened
 * and write a byte to a pipe, while waitUntil sleeps on that pipe, rechecks the caller's condition
 * and rescans for devices at a fixed interval. open has to start the service stack before any
 * other wait, because the wait scans through the stack's connection policy. Destruction ends the
 * service first and takes down the signal handlers and the pipe afterwards.
 */
#include "DeviceSession.h"

#include "EditorService/DeviceConnectionPolicy.h"
#include "ToolCommand.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using Lowrig::LowrigEditorService;
using State = Lowrig::LowrigEditorService::State;

namespace
{
// The editor's polling interval and the wait of a device just attached.
const Lowrig::DeviceTimings shipped;
const int pollIntervalMs = shipped.pollIntervalMs;
const int shippedSettleMs = shipped.service.settleMs;
// How long each read of the transport waits. It bounds how long closing the device takes, which a
// command pays on every run; the editor's 1000 ms would add up to a second to each one.
constexpr int readTimeoutMs = 25;

// Written by the signal handler, which may only touch these.
std::atomic<int> interruptCount{0};
std::atomic<int> interruptWakeFD{-1};
// The constructor fills these two and the destructor puts them back. They exist once per process,
// so sessions must not overlap: a second one would save onInterrupt as the previous handler.
struct sigaction previousInt;
struct sigaction previousTerm;

void onInterrupt(int)
{
    // The interrupted code may be about to read errno, which the write below can change.
    const int saved = errno;
    // Counted before the byte is written, so a waiter woken by the byte finds the new count.
    interruptCount.fetch_add(1);
    const int fd = interruptWakeFD.load();
    if (fd >= 0)
    {
        const char byte = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1);
    }
    errno = saved;
}

std::string versionText(uint8_t major, uint8_t minor, uint8_t patch)
{
    // The uint8_t parts are promoted to int, so 1, 2, 0 becomes "1.2.0" and not three raw
    // characters.
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}
} // namespace

DeviceSession::DeviceSession()
    : stack(Lowrig::makeHIDBackend(launchOptions(), 0)), simulated(stack.getBackend().isSimulated())
{
    int fds[2];
    // Non-blocking at both ends: the drain loop in waitUntil reads until the pipe is empty, and a
    // writer must not stall on a full pipe.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0)
    {
        wakeRead = fds[0];
        wakeWrite = fds[1];
    }
    // Set before the handlers are installed, so that the first signal already finds the pipe.
    interruptWakeFD = wakeWrite;
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);

    const auto wakeUp = [this](auto&&...)
    {
        wake();
    };
    // A refresh reports its data while it reads and once more after it has gone Idle; the session
    // opens after that last report, so that the count a command takes afterwards excludes it.
    listener.stateChanged = [this](State state)
    {
        lastReportedIdle = state == LowrigEditorService::Idle;
        wake();
    };
    listener.dataRefreshed = [this]
    {
        // If two reports come while refreshing and a third after Idle, only the third sets
        // reportedAfterIdle, and a command then starts from a count of 3. Both values are updated
        // before the wake so that the woken waiter sees them.
        ++dataReportCount;
        if (lastReportedIdle)
            reportedAfterIdle = true;
        wake();
    };
    listener.parameterChanged = wakeUp;
    listener.taskEnded = [this](const LowrigEditorService::TaskEnd& end)
    {
        {
            // The guard's scope ends before wake, so a waiter that goes on to call hasEnded need
            // not wait for this lock.
            std::lock_guard<std::mutex> guard(endedLock);
            endedTasks.insert(end.task);
        }
        wake();
    };
}

DeviceSession::~DeviceSession()
{
    // The service goes first because its callbacks use the listener and the pipe. The descriptor
    // is set to -1 before the pipe closes, otherwise a late signal could write to a closed or
    // reused number.
    endService();
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
    interruptWakeFD = -1;
    ::close(wakeRead);
    ::close(wakeWrite);
}

std::vector<Tolvane::AttachedDevice> DeviceSession::attachedDevices() const
{
    // Lists without opening anything, before the service and its policy exist.
    return Tolvane::USBDeviceManager(nullptr, Lowrig::lowrigDeviceIDs(), stack.getBackend().api())
        .listAttached();
}

std::vector<DeviceSession::ListedDevice> DeviceSession::listDevices()
{
    std::vector<ListedDevice> listed;
    for (const auto& device : attachedDevices())
    {
        ListedDevice entry{
            device.path, device.productID, !stack.getBackend().api().deniesAccess(device.path.c_str()), {}};
        const std::string lockFile = stack.getBackend().api().lockFileFor(device.path.c_str());
        std::unique_ptr<Tolvane::DeviceLock> probe;
        // Only HeldElsewhere fills inUseBy. A lock that the probe does obtain belongs to this turn
        // of the loop and is destroyed with it.
        if (!lockFile.empty() &&
            Tolvane::DeviceLock::tryTake(lockFile, probe) == Tolvane::DeviceLock::Attempt::HeldElsewhere)
            entry.inUseBy = Tolvane::DeviceLock::describeHolder(lockFile);
        listed.push_back(entry);
    }
    return listed;
}

// Returns 0 when the device is ready for the command, otherwise the result of fail or failUsage.
int DeviceSession::open(const std::string& devicePath, Accepts accepts)
{
    const std::vector<Tolvane::AttachedDevice> attached = attachedDevices();
    if (attached.empty())
        return fail("no Lowrig device is attached");
    // Besides checking the requested path below, this snapshot later lets wanted tell a path that
    // appeared during the session from one that was already taken.
    for (const auto& device : attached)
        pathsAtStart.insert(device.path);
    if (devicePath.empty() && attached.size() > 1)
    {
        std::string paths;
        for (const auto& device : attached)
            paths += (paths.empty() ? "" : ", ") + device.path;
        return failUsage(std::to_string(attached.size()) + " Lowrig devices are attached (" + paths +
                         "): choose one with --device PATH (see: lowrig-tool device list)");
    }
    currentPath = devicePath.empty() ? attached.front().path : devicePath;
    if (pathsAtStart.count(currentPath) == 0)
        return fail("no Lowrig device at " + currentPath + " (see: lowrig-tool device list)");
    for (const auto& device : attached)
    {
        if (device.path == currentPath)
            currentProductID = device.productID;
    }

    Lowrig::ServiceConfig config = shipped.service;
    config.settleMs = settleTimeMs(currentPath);
    Lowrig::ConnectionOptions options = shipped.connection;
    options.readTimeoutMs = readTimeoutMs;
    stack.begin(config, options);
    LowrigEditorService& service = *stack.getService();
    Lowrig::DeviceConnectionPolicy& policy = *stack.getConnections();
    // Listener and filter must both be in place before the scan: it can open a device and start
    // its refresh, whose reports would be missed, and without the filter it might pick another
    // device.
    service.addListener(&listener);
    policy.setPathFilter([this](const std::string& path) { return wanted(path); });
    policy.scan();
    if (policy.getDeviceInUse() == nullptr)
        return openFailure(currentPath);

    // Idle alone does not end the wait, since the last data report is still to come. Any other
    // state except Refreshing ends it at once, so errors are reported without delay.
    const auto refreshed = [this, &service]
    {
        const State state = service.getState();
        return state != LowrigEditorService::Refreshing &&
               (state != LowrigEditorService::Idle || reportedAfterIdle);
    };
    if (!waitUntil(refreshed))
        return fail("interrupted while reading the device; nothing was written to it");
    const State state = service.getState();
    Tolvane::TolvaneData::FirmwareVersionInfo version;
    service.getFirmwareVersionInfo(version);
    if (state == LowrigEditorService::Idle)
        return 0;
    if (accepts == Accepts::AnyFirmware &&
        (state == LowrigEditorService::FirmwareUpdateRequired || state == LowrigEditorService::ErrorState))
        return 0;
    if (state == LowrigEditorService::FirmwareUpdateRequired)
        return fail(
            "the device's DSP firmware " + versionText(version.dspMajor, version.dspMinor, version.dspPatch) +
            " is older than 1.2.0, which the editor needs: update it with 'lowrig-tool device firmware'");
    // An unplugged device can also end in ErrorState, so its absence is checked before the
    // messages that blame its answers.
    if (state == LowrigEditorService::ErrorState && !isStillAttached())
        return fail("the device at " + currentPath + " went away while it was being read");
    if (state == LowrigEditorService::ErrorState && service.getErrorMessage() == Lowrig::notAnsweringMessage)
        return fail(notAnsweringText());
    if (state == LowrigEditorService::ErrorState)
        return fail("the device did not answer as it should: " + service.getErrorMessage());
    return fail("the device at " + currentPath + " went away");
}

int DeviceSession::openFailure(const std::string& path) const
{
    const Lowrig::DeviceConnectionPolicy& policy = *stack.getConnections();
    // A lock is looked for first because it names the holder; missing permission comes next, and
    // the general message is left for the rest.
    for (const auto& locked : policy.getDeviceManager().getLockedDevices())
    {
        if (locked.path == path)
            return fail("the device at " + path + " is in use by " + locked.holder +
                        ": wait until it is done, or close it, and try again");
    }
    const auto& unopened = policy.getDeviceManager().getUnopenedDevices();
    if (std::any_of(unopened.begin(), unopened.end(),
                    [&path](const auto& failed) { return failed.path == path && failed.accessDenied; }))
        return fail("no permission to open " + path +
                    ": install the udev rule 69-lowrig.rules (see README) and plug the device in again");
    return fail("cannot open the device at " + path);
}

int DeviceSession::settleTimeMs(const std::string& path) const
{
    // The wait lets a device that was just plugged in finish starting. The simulated device is
    // ready as soon as it is attached; a real one, once its node is older than the wait.
    if (isSimulated())
        return 0;
    struct stat status;
    struct timespec now;
    // Without a usable age the full wait applies, as it does below when the clock was set back and
    // the age is negative.
    if (::stat(path.c_str(), &status) != 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0)
        return shippedSettleMs;
    // The nanosecond part may be negative and still adds up: from 10.9 s to 12.1 s is 2000 - 800 =
    // 1200 ms.
    const long long ageMs =
        (now.tv_sec - status.st_ctim.tv_sec) * 1000LL + (now.tv_nsec - status.st_ctim.tv_nsec) / 1000000LL;
    if (ageMs < 0)
        return shippedSettleMs;
    // Clamped as long long before narrowing, so the age of a node that has existed for months
    // cannot overflow the int.
    return static_cast<int>(std::clamp<long long>(shippedSettleMs - ageMs, 0, shippedSettleMs));
}

std::string DeviceSession::notAnsweringText() const
{
    char product[8];
    std::snprintf(product, sizeof(product), "0x%04X", static_cast<unsigned>(currentProductID));
    return "the device at " + currentPath + " (product " + product +
           ") does not answer: it may be another board that uses the same USB ids, or its firmware has "
           "stopped; unplug it and plug it in again";
}

bool DeviceSession::isStillAttached() const
{
    for (const auto& device : attachedDevices())
    {
        if (wanted(device.path))
            return true;
    }
    return false;
}

bool DeviceSession::wanted(const std::string& path) const
{
    // With hidraw0 chosen and hidraw1 also present at the start, a device coming back as hidraw2
    // is accepted once returnElsewhere is set, but hidraw1 is still refused.
    return path == currentPath || (returnElsewhere && pathsAtStart.count(path) == 0);
}

void DeviceSession::acceptReturnElsewhere()
{
    // Holds until noteDeviceInUse next finds a device in use, even if that is the same one still
    // open.
    returnElsewhere = true;
}

void DeviceSession::noteDeviceInUse()
{
    if (Tolvane::IUSBHIDDevice* device = stack.getConnections()->getDeviceInUse())
    {
        // Adopting the path makes the filter follow a device that returned elsewhere, and clearing
        // the flag stops it from accepting further new paths.
        currentPath = static_cast<Tolvane::USBDeviceManager::HIDDevice*>(device)->getPath();
        returnElsewhere = false;
    }
}

void DeviceSession::close()
{
    // There is no policy yet if open gave up before starting the stack, and the destructor still
    // comes through here.
    if (stack.getConnections() != nullptr)
        stack.getConnections()->closeDeviceInUse();
}

void DeviceSession::endService()
{
    close();
    if (stack.getService() != nullptr)
        stack.getService()->removeListener(&listener);
    stack.end();
}

int DeviceSession::dataReports() const
{
    return dataReportCount.load();
}

bool DeviceSession::hasEnded(LowrigEditorService::TaskNumber task) const
{
    std::lock_guard<std::mutex> guard(endedLock);
    // Numbers are not removed from the set, so a task that ended before the caller began to wait
    // is still found.
    return endedTasks.count(task) != 0;
}

int DeviceSession::interrupts() const
{
    return interruptCount.load();
}

void DeviceSession::wake()
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(wakeWrite, &byte, 1);
}

// Returns true once done holds, which is tested before anything else, and false on a new
// interrupt. Scans run on the calling thread.
bool DeviceSession::waitUntil(const std::function<bool()>& done)
{
    using Clock = std::chrono::steady_clock;
    auto nextScan = Clock::now() + std::chrono::milliseconds(pollIntervalMs);
    while (!done())
    {
        if (interruptCount.load() > interruptsSeen)
        {
            // Marks all interrupts so far as handled: with a count of 2 this wait fails once, and
            // a later wait fails only at a third.
            interruptsSeen = interruptCount.load();
            return false;
        }
        // The cast drops fractions, so 3.7 ms left gives 3 and the poll waits 4, past the due
        // time. The poll's result does not matter, as a byte, a signal and a timeout all lead to
        // the same rechecks.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(nextScan - Clock::now());
        struct pollfd wait = {wakeRead, POLLIN, 0};
        if (left.count() > 0)
            ::poll(&wait, 1, static_cast<int>(left.count()) + 1);
        char drained[64];
        // Drained before done is tested again, so a byte that arrives after the test stays in the
        // pipe and ends the next poll.
        while (::read(wakeRead, drained, sizeof(drained)) > 0)
        {
        }
        if (Clock::now() >= nextScan)
        {
            stack.getConnections()->scan();
            noteDeviceInUse();
            // Counted from the end of the scan, so a slow scan is not followed at once by another.
            nextScan = Clock::now() + std::chrono::milliseconds(pollIntervalMs);
        }
    }
    return true;
}
