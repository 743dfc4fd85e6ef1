/*
 * Checks that two programs cannot hold one device at the same time, and that a path filter limits
 * which devices a manager opens. Each program is played by its own simulated bus and device
 * manager in this one process; what they share is the lock file. A scan opens what it can and
 * lists devices held elsewhere as locked.
 */
#include "DeviceLink/DeviceLock.h"
#include "DeviceLink/USBDeviceManager.h"
#include "SimulatedDevice/SimulatedHIDBus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

using namespace Tolvane;

namespace
{
// Product ID in the upper 16 bits, vendor ID in the lower: 0x003F04D8 is product 0x003F of vendor
// 0x04D8.
const std::vector<uint32_t> lowrigIds = {0x003F04D8, 0x003C04D8};

class Opened : public USBDeviceManager::IHandler
{
public:
    void deviceAdded(IUSBHIDDevice* device) override { devices.push_back(device); }
    void deviceRemoved(IUSBHIDDevice* device) override { device->close(); }
    std::vector<IUSBHIDDevice*> devices;
};

// An empty file that stands for the device, removed at the end.
class LockFile
{
public:
    // mkstemp creates the file and replaces the X characters in place, so the name must be a
    // writable array. Only the path is needed afterwards, so the descriptor is closed at once.
    LockFile()
    {
        char name[] = "/tmp/lowrig-lock-test-XXXXXX";
        const int descriptor = mkstemp(name);
        EXPECT_GE(descriptor, 0);
        ::close(descriptor);
        path = name;
    }
    ~LockFile() { ::unlink(path.c_str()); }
    std::string path;
};

// Two programs on one device: each has its own bus (its own hidapi) whose device locks the same file.
struct Program
{
    explicit Program(const std::string& lockFile)
    {
        bus.setLockFile(lockFile);
        bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    }
    Simulation::SimulatedHIDBus bus;
    Opened handler;
    // Declared last because it refers to the bus and the handler: it is built after them and
    // destroyed before them.
    USBDeviceManager manager{&handler, lowrigIds, bus};
};
} // namespace

TEST(DeviceLock, ASecondProgramIsKeptFromTheDeviceUntilTheFirstClosesIt)
{
    LockFile file;
    Program first(file.path);
    Program second(file.path);
    first.manager.scan();
    ASSERT_EQ(first.handler.devices.size(), 1u);

    second.manager.scan();
    EXPECT_TRUE(second.handler.devices.empty());
    ASSERT_EQ(second.manager.getLockedDevices().size(), 1u);
    EXPECT_EQ(second.manager.getLockedDevices()[0].path, "/dev/hidraw0");
    // Both programs run in this process, so the holder named is our own process ID.
    EXPECT_NE(second.manager.getLockedDevices()[0].holder.find("process " + std::to_string(getpid())),
              std::string::npos)
        << second.manager.getLockedDevices()[0].holder;

    first.handler.devices[0]->close();
    // A locked device is not handed over by itself; the second program gets it only by scanning
    // again after the close.
    second.manager.scan();
    EXPECT_EQ(second.handler.devices.size(), 1u);
    EXPECT_TRUE(second.manager.getLockedDevices().empty());
}

TEST(DeviceLock, ADeviceWithoutALockFileOrWithOneThatCannotBeOpenedIsNotKeptFromTheProgram)
{
    std::unique_ptr<DeviceLock> lock;
    // A lock file that cannot be opened counts as taken, but no lock object is returned, so
    // callers must accept a null lock.
    EXPECT_EQ(DeviceLock::tryTake("/nonexistent/lowrig.lock", lock), DeviceLock::Attempt::Taken);
    EXPECT_EQ(lock, nullptr);

    Program alone("");
    Program other("");
    alone.manager.scan();
    other.manager.scan();
    EXPECT_EQ(alone.handler.devices.size(), 1u);
    EXPECT_EQ(other.handler.devices.size(), 1u);
}

TEST(DeviceLock, TheFilterKeepsTheManagerFromPathsItWasNotAskedFor)
{
    Simulation::SimulatedHIDBus bus;
    bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    bus.attach(0x04D8, 0x003C, "/dev/hidraw1");
    Opened handler;
    USBDeviceManager manager(&handler, lowrigIds, bus);
    // Both devices are listed before the filter is set, so the single device opened below is the
    // filter's doing.
    EXPECT_EQ(manager.listAttached().size(), 2u);
    manager.setPathFilter([](const std::string& path) { return path == "/dev/hidraw1"; });
    manager.scan();
    ASSERT_EQ(handler.devices.size(), 1u);
    EXPECT_EQ(handler.devices[0]->getProductID(), 0x003C);
}
