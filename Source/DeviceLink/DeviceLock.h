#pragma once

#include <memory>
#include <string>

namespace Tolvane
{

// An advisory lock that keeps two programs (two editors, an editor and lowrig-tool) from talking to
// one device at once: an exclusive flock on a file that stands for the device, taken before the
// device is opened and held until it is closed. For a hidraw device the file is its device node,
// which every user's programs see; the kernel drops the lock with the process, so a crashed holder
// never leaves the device locked. Any thread; one object per lock.
class DeviceLock
{
public:
    enum class Attempt
    {
        Taken,        // the lock is held by the returned object
        HeldElsewhere // another open of the file holds it (another program, or this one)
    };

    // Tries to take the lock on file without waiting. A file that cannot be opened gives Taken with
    // a null lock: a device that cannot be locked is not kept from the program, which then finds
    // for itself whether it may open the device.
    static Attempt tryTake(const std::string& file, std::unique_ptr<DeviceLock>& lock);

    // Who holds the lock on file, as "NAME, process PID", or "another program" when the system does
    // not say (or nobody holds it).
    static std::string describeHolder(const std::string& file);

    ~DeviceLock();
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    explicit DeviceLock(int openFile) : descriptor(openFile) {}
    const int descriptor;
};

} // namespace Tolvane
