/*
 * Checks which of several attached devices the application works with. Every matching device is
 * opened, but only one is in use; the others wait without traffic until that one leaves. Bus
 * changes are noticed by scans that run while messages are dispatched, so the tests wait for a
 * handle count or a product id before they look at the rest. The devices have no side and never
 * answer, which is enough here because no test needs a finished refresh.
 */
#include "ApplicationTestSupport.h"

#include "SimulatedDevice/SimulatedLowrigDevice.h"

#include <gtest/gtest.h>

using Lowrig::LowrigEditorService;
using Simulation::DeviceID;

namespace
{
constexpr uint16_t lowrigVendor = 0x04D8;

class DeviceInUseTest : public ApplicationTest
{
protected:
    DeviceID plug(uint16_t productId, const std::string& path)
    {
        return bus.attach(lowrigVendor, productId, path);
    }

    // Devices are told apart by product id alone, so a test with two of them must give them
    // different ids. With no device in use the answer is false.
    bool inUse(uint16_t productId)
    {
        Tolvane::IUSBHIDDevice* device = application->getDeviceInUse();
        return device != nullptr && device->getProductID() == productId;
    }
};
} // namespace

TEST_F(DeviceInUseTest, ADeviceAttachedBeforeStartUpIsUsedAfterTheFirstScan)
{
    const DeviceID device = plug(0x003F, "/dev/hidraw0");
    start();
    // start returns before a scan has been handled, so even a device already on the bus is not in
    // use yet.
    EXPECT_EQ(application->getDeviceInUse(), nullptr);
    ASSERT_TRUE(dispatchUntil([&] { return inUse(0x003F); }));
    EXPECT_EQ(bus.openHandleCount(device), 1);
}

TEST_F(DeviceInUseTest, TheFirstDeviceReportedWinsAndTheSecondStaysUnused)
{
    start();
    EXPECT_EQ(serviceState(), LowrigEditorService::NotConnected);
    // The first device has the higher path number, hidraw4 against hidraw2, so an order by path
    // would pick the wrong one.
    const DeviceID first = plug(0x003C, "/dev/hidraw4");
    const DeviceID second = plug(0x003F, "/dev/hidraw2");
    // Once the second is open, a scan has seen both, and the check of the winner means something.
    ASSERT_TRUE(dispatchUntil([&] { return bus.openHandleCount(second) == 1; }));
    EXPECT_TRUE(inUse(0x003C));
    EXPECT_EQ(bus.openHandleCount(first), 1);

    // Removing the unused one closes it and changes nothing else.
    bus.detach(second);
    ASSERT_TRUE(dispatchUntil([&] { return bus.openHandleCount(second) == 0; }));
    EXPECT_TRUE(inUse(0x003C));
    EXPECT_NE(serviceState(), LowrigEditorService::NotConnected);
}

TEST_F(DeviceInUseTest, AWaitingDeviceBecomesTheDeviceInUseWhenTheOneInUseLeaves)
{
    start();
    const DeviceID first = plug(0x003F, "/dev/hidraw0");
    ASSERT_TRUE(dispatchUntil([&] { return inUse(0x003F); }));
    const DeviceID waiting = plug(0x003C, "/dev/hidraw1");
    ASSERT_TRUE(dispatchUntil([&] { return bus.openHandleCount(waiting) == 1; }));
    EXPECT_TRUE(bus.writtenReports(waiting).empty());

    bus.detach(first);
    ASSERT_TRUE(dispatchUntil([&] { return bus.openHandleCount(first) == 0; }));
    // Nothing is dispatched between seeing the first one closed and this check, so the handover
    // must be done by then.
    EXPECT_TRUE(inUse(0x003C));
    // The service works with it: the refresh's first exchange went to the waiting device.
    ASSERT_TRUE(dispatchUntil([&] { return !bus.writtenReports(waiting).empty(); }));
    EXPECT_EQ(bus.openHandleCount(waiting), 1);
}

TEST_F(DeviceInUseTest, HIDStartsBeforeTheManagerAndStopsOnceAtShutDown)
{
    int starts = 0;
    int stops = 0;
    start(std::make_unique<TestBusBackend>(bus, &starts, &stops));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 0);
    const DeviceID device = plug(0x003F, "/dev/hidraw0");
    ASSERT_TRUE(dispatchUntil([&] { return bus.openHandleCount(device) == 1; }));
    stop();
    // Read straight after stop, which also clears running and so keeps TearDown from shutting down
    // a second time.
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(bus.openHandleCount(device), 0);
}
