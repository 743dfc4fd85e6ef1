#include "DeviceLink/DeviceLock.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace Tolvane
{

namespace
{
// The process holding a flock on the file with this device and inode, from /proc/locks, or 0.
long findLockHolder(dev_t device, ino_t inode)
{
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line))
    {
        // "1: FLOCK  ADVISORY  WRITE 1234 00:05:678 0 EOF"; waiting requests are marked "->".
        char kind[16] = {};
        long pid = 0;
        unsigned major = 0;
        unsigned minor = 0;
        unsigned long long lockedInode = 0;
        if (line.find("->") != std::string::npos ||
            std::sscanf(line.c_str(), "%*d: %15s %*s %*s %ld %x:%x:%llu", kind, &pid, &major, &minor,
                        &lockedInode) != 5)
            continue;
        if (std::string(kind) == "FLOCK" && major == ::major(device) && minor == ::minor(device) &&
            lockedInode == static_cast<unsigned long long>(inode))
            return pid;
    }
    return 0;
}

std::string processName(long pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}
} // namespace

DeviceLock::Attempt DeviceLock::tryTake(const std::string& file, std::unique_ptr<DeviceLock>& lock)
{
    lock.reset();
    // Opening for reading only: the node of a device this user may use is readable, and a read-only
    // open of a hidraw node never reads from it.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0)
        return Attempt::Taken;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
    {
        const bool held = errno == EWOULDBLOCK;
        ::close(descriptor);
        return held ? Attempt::HeldElsewhere : Attempt::Taken;
    }
    lock.reset(new DeviceLock(descriptor));
    return Attempt::Taken;
}

std::string DeviceLock::describeHolder(const std::string& file)
{
    struct stat status;
    if (::stat(file.c_str(), &status) != 0)
        return "another program";
    const long pid = findLockHolder(status.st_dev, status.st_ino);
    if (pid <= 0)
        return "another program";
    const std::string name = processName(pid);
    return (name.empty() ? std::string("a program") : name) + ", process " + std::to_string(pid);
}

DeviceLock::~DeviceLock()
{
    ::close(descriptor);
}

} // namespace Tolvane
