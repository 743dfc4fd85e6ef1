/*
 * Puts a USBDeviceManager on a simulated HID bus and checks which devices it opens, reports and
 * lets go. A test attaches, detaches or blocks devices on the bus, and the manager picks the
 * change up at its next scan(), which calls the handler with additions and removals. The recording
 * handler keeps those calls in order and normally closes a removed device, since the manager
 * leaves that to its handler. The bus's open handle counts then show whether a device is really
 * held or released.
 */
#include "DeviceLink/USBDeviceManager.h"
#include "SimulatedDevice/SimulatedHIDBus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tolvane;
using Simulation::DeviceID;

namespace
{
// Each entry has the product ID in the upper 16 bits and the vendor ID in the lower: 0x003F04D8
// accepts vendor 0x04D8 with product 0x003F.
const std::vector<uint32_t> lowrigIds = {0x003F04D8, 0x003C04D8};

// Records what the manager reports, in order; closes removed devices unless told not to.
class RecordingHandler : public USBDeviceManager::IHandler
{
public:
    struct Event
    {
        bool added;
        IUSBHIDDevice* device;
    };

    void deviceAdded(IUSBHIDDevice* device) override { events.push_back({true, device}); }
    void deviceRemoved(IUSBHIDDevice* device) override
    {
        // The pointer stays in the list after the close below. Once a removed device is closed,
        // the tests compare its pointer only as an address and do not call through it.
        events.push_back({false, device});
        if (closesRemovedDevices)
            device->close();
    }

    std::vector<IUSBHIDDevice*> devices(bool added) const
    {
        std::vector<IUSBHIDDevice*> result;
        for (const Event& event : events)
        {
            if (event.added == added)
                result.push_back(event.device);
        }
        return result;
    }

    // When false, a removed device keeps its bus handle, so a test can see what the manager does
    // with a device nobody closed.
    bool closesRemovedDevices = true;
    std::vector<Event> events;
};

class USBDeviceManagerTest : public testing::Test
{
protected:
    // Attaches an accepted device and scans; returns the device the manager opened for it.
    IUSBHIDDevice* plugIn(DeviceID& id)
    {
        id = bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
        manager.scan();
        // The newest event is the addition only if the scan removed nothing, because additions are
        // reported before removals. Call this on a fresh fixture; null means that nothing was
        // reported.
        return handler.events.empty() ? nullptr : handler.events.back().device;
    }

    Simulation::SimulatedHIDBus bus;
    RecordingHandler handler;
    // Declared last so that it is built after the bus and handler it refers to and destroyed
    // before them; its destructor still closes devices on the bus.
    USBDeviceManager manager{&handler, lowrigIds, bus};
};
} // namespace

TEST_F(USBDeviceManagerTest, OpensNothingAndReportsNothingWithoutAcceptedDevices)
{
    // One device matches an accepted entry only in its product, the other only in its vendor, so a
    // check of just one half would open one of them.
    const DeviceID otherVendor = bus.attach(0x046D, 0x003F, "/dev/hidraw0");
    const DeviceID otherProduct = bus.attach(0x04D8, 0x0040, "/dev/hidraw1");
    manager.scan();
    manager.scan();

    EXPECT_TRUE(handler.events.empty());
    EXPECT_EQ(bus.openHandleCount(otherVendor), 0);
    EXPECT_EQ(bus.openHandleCount(otherProduct), 0);
}

TEST_F(USBDeviceManagerTest, OpensAndReportsEitherAcceptedProductAtTheNextScan)
{
    for (uint16_t product : {0x003F, 0x003C})
    {
        // Starts each pass with an empty list, so that index 0 is this product's addition and
        // index 1 its removal.
        handler.events.clear();
        // The product number makes the path differ per pass: 0x003F gives /dev/hidraw63 and 0x003C
        // gives /dev/hidraw60.
        const DeviceID device = bus.attach(0x04D8, product, "/dev/hidraw" + std::to_string(product));
        EXPECT_TRUE(handler.events.empty());

        manager.scan();
        ASSERT_EQ(handler.events.size(), 1u);
        EXPECT_TRUE(handler.events[0].added);
        EXPECT_EQ(handler.events[0].device->getVendorID(), 0x04D8);
        EXPECT_EQ(handler.events[0].device->getProductID(), product);
        EXPECT_EQ(bus.openHandleCount(device), 1);

        bus.detach(device);
        manager.scan();
        // The first scan after the detach reports the removal; this second one must add nothing,
        // which keeps the count at 2.
        manager.scan();
        ASSERT_EQ(handler.events.size(), 2u);
        EXPECT_FALSE(handler.events[1].added);
        EXPECT_EQ(handler.events[1].device, handler.events[0].device);
        EXPECT_EQ(bus.openHandleCount(device), 0);
    }
}

TEST_F(USBDeviceManagerTest, ReportsTwoAcceptedDevicesInEnumerationOrder)
{
    const DeviceID first = bus.attach(0x04D8, 0x003C, "/dev/hidraw5");
    bus.attach(0x1234, 0x5678, "/dev/hidraw6");
    // The path sorts before the first device's and the product order is the reverse of lowrigIds,
    // so neither sorting by path nor walking the accepted list would give the expected order.
    const DeviceID second = bus.attach(0x04D8, 0x003F, "/dev/hidraw2");
    manager.scan();

    const auto added = handler.devices(true);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0]->getProductID(), 0x003C);
    EXPECT_EQ(added[1]->getProductID(), 0x003F);
    EXPECT_EQ(bus.openHandleCount(first), 1);
    EXPECT_EQ(bus.openHandleCount(second), 1);
}

TEST_F(USBDeviceManagerTest, AHandlerThatKeepsARemovedDeviceOpenHearsOfItOnce)
{
    handler.closesRemovedDevices = false;
    const DeviceID device = bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    manager.scan();
    bus.detach(device);
    manager.scan();
    manager.scan();
    manager.scan();

    EXPECT_EQ(handler.devices(false).size(), 1u);
    // The removal was reported, but the handle stays open because closing it is up to the handler.
    EXPECT_EQ(bus.openHandleCount(device), 1);
    uint8_t buffer[64];
    // Even with its handle open, a detached device answers a read with -1 and not with 0 bytes.
    EXPECT_EQ(handler.events[0].device->read(buffer, sizeof(buffer), 0), -1);
}

TEST_F(USBDeviceManagerTest, AReplugUnderANewPathReportsTheAdditionBeforeTheRemoval)
{
    const DeviceID before = bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    manager.scan();
    bus.detach(before);
    const DeviceID after = bus.attach(0x04D8, 0x003F, "/dev/hidraw1");
    // A single scan sees the old path gone and the new one present. Event 0 is the first addition,
    // event 1 the new device and event 2 the removal of the old one.
    manager.scan();

    ASSERT_EQ(handler.events.size(), 3u);
    EXPECT_TRUE(handler.events[1].added);
    EXPECT_FALSE(handler.events[2].added);
    EXPECT_EQ(handler.events[2].device, handler.events[0].device);
    EXPECT_NE(handler.events[1].device, handler.events[0].device);
    EXPECT_EQ(bus.openHandleCount(before), 0);
    EXPECT_EQ(bus.openHandleCount(after), 1);
}

TEST_F(USBDeviceManagerTest, ADeviceClosedWhileAttachedIsOpenedAgainAsANewDevice)
{
    DeviceID device = 0;
    IUSBHIDDevice* first = plugIn(device);
    ASSERT_NE(first, nullptr);
    // Closes the device without detaching it, so the next scan finds its path still listed but the
    // held object closed.
    first->close();
    manager.scan();

    ASSERT_EQ(handler.events.size(), 3u);
    EXPECT_TRUE(handler.events[1].added);
    EXPECT_FALSE(handler.events[2].added);
    EXPECT_EQ(handler.events[2].device, first);
    // The handler closed the first object a second time when its removal was reported; a count of
    // 1 shows that this did not touch the new handle.
    EXPECT_EQ(bus.openHandleCount(device), 1);
}

TEST_F(USBDeviceManagerTest, AFailedOpenIsRetriedByTheNextScan)
{
    const DeviceID device = bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    bus.setOpenFails(device, true);
    manager.scan();
    EXPECT_TRUE(handler.events.empty());

    bus.setOpenFails(device, false);
    manager.scan();
    EXPECT_EQ(handler.devices(true).size(), 1u);
}

namespace
{
// Counts matches that do not overlap, as each search resumes behind the previous match: "aa"
// occurs once in "aaa". The part must not be empty, or the search would never advance.
size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}
} // namespace

TEST_F(USBDeviceManagerTest, AFailedOpenIsLoggedOnceWithHidapisReasonUntilTheDeviceLeaves)
{
    const std::string line =
        "WARNING: Cannot open USB device /dev/hidraw0: Simulated bus: the device does not open\n";
    // The manager's warnings go to standard output, so capturing has to begin before the first
    // scan that can fail.
    testing::internal::CaptureStdout();
    const DeviceID first = bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    bus.setOpenFails(first, true);
    for (int scan = 0; scan < 3; ++scan)
        manager.scan();
    ASSERT_EQ(manager.getUnopenedDevices().size(), 1u);
    EXPECT_EQ(manager.getUnopenedDevices()[0].path, "/dev/hidraw0");
    EXPECT_FALSE(manager.getUnopenedDevices()[0].accessDenied);
    // Each scan tries to open the device again; only the warning is held back after the first
    // failure.
    EXPECT_EQ(bus.openAttemptCount(first), 3);

    // Gone and back: a new device, logged again.
    bus.detach(first);
    // A scan without the device takes it off the unopened list, so the same path counts as new
    // when it returns.
    manager.scan();
    EXPECT_TRUE(manager.getUnopenedDevices().empty());
    const DeviceID second = bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    bus.setOpenFails(second, true);
    manager.scan();
    manager.scan();
    const std::string log = testing::internal::GetCapturedStdout();
    // Five failed opens, three before the replug and two after it, leave one line per attachment.
    EXPECT_EQ(occurrences(log, line), 2u) << log;
    EXPECT_TRUE(handler.events.empty());
}

TEST_F(USBDeviceManagerTest, ADeviceTheUserMayNotOpenIsKnownAsSuchUntilItOpens)
{
    testing::internal::CaptureStdout();
    const DeviceID device = bus.attach(0x04D8, 0x003C, "/dev/hidraw3");
    bus.setOpenDenied(device, true);
    manager.scan();
    manager.scan();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(occurrences(log,
                          "WARNING: Cannot open USB device /dev/hidraw3 (permission denied): Simulated bus: "
                          "permission denied\n"),
              1u)
        << log;
    ASSERT_EQ(manager.getUnopenedDevices().size(), 1u);
    EXPECT_TRUE(manager.getUnopenedDevices()[0].accessDenied);

    bus.setOpenDenied(device, false);
    // The successful open also takes the device off the unopened list, without a detach in
    // between.
    manager.scan();
    EXPECT_TRUE(manager.getUnopenedDevices().empty());
    EXPECT_EQ(handler.devices(true).size(), 1u);
}

TEST_F(USBDeviceManagerTest, ADeviceListedTwiceUnderOnePathIsOpenedOnce)
{
    bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    // The bus now lists two entries with one path. The manager goes by the path, so neither the
    // first scan nor the second opens another.
    bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    manager.scan();
    manager.scan();
    EXPECT_EQ(handler.events.size(), 1u);
}

TEST(USBDeviceManager, DestructionClosesHeldDevicesWithoutReportingAnything)
{
    Simulation::SimulatedHIDBus bus;
    RecordingHandler handler;
    const DeviceID first = bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    const DeviceID second = bus.attach(0x04D8, 0x003C, "/dev/hidraw1");
    {
        USBDeviceManager manager(&handler, lowrigIds, bus);
        manager.scan();
        // Set before the detach so that the removed device stays open. The manager then holds one
        // attached and one detached device when its scope ends, and must close both.
        handler.closesRemovedDevices = false;
        bus.detach(second);
        manager.scan();
        handler.events.clear();
    }
    EXPECT_TRUE(handler.events.empty());
    EXPECT_EQ(bus.openHandleCount(first), 0);
    EXPECT_EQ(bus.openHandleCount(second), 0);
}

TEST(USBDeviceManager, WorksWithoutAHandler)
{
    Simulation::SimulatedHIDBus bus;
    const DeviceID device = bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    USBDeviceManager manager(nullptr, lowrigIds, bus);
    manager.scan();
    EXPECT_EQ(bus.openHandleCount(device), 1);
    bus.detach(device);
    manager.scan();
    // With no handler to close it, the detached device keeps its handle while the manager lives.
    EXPECT_EQ(bus.openHandleCount(device), 1);
}

TEST_F(USBDeviceManagerTest, AClosedDeviceRefusesReadsAndWritesAndClosesOnlyOnce)
{
    DeviceID device = 0;
    IUSBHIDDevice* held = plugIn(device);
    ASSERT_NE(held, nullptr);
    held->close();
    held->close();

    uint8_t buffer[64] = {};
    EXPECT_EQ(held->read(buffer, sizeof(buffer), 0), -1);
    EXPECT_EQ(held->write(buffer, 2), -1);
    EXPECT_EQ(bus.openHandleCount(device), 0);
    // The refused write must not reach the bus at all, not merely return an error.
    EXPECT_TRUE(bus.writtenReports(device).empty());
}

TEST_F(USBDeviceManagerTest, AnOpenDeviceWritesAndReadsThroughTheBus)
{
    DeviceID device = 0;
    IUSBHIDDevice* held = plugIn(device);
    ASSERT_NE(held, nullptr);

    const uint8_t report[] = {0, 0x11, 0x22};
    EXPECT_EQ(held->write(report, sizeof(report)), 3);
    bus.setWriteShortBy(device, 1);
    // The device takes one byte less than offered, and write() passes on that shorter count, 2 of
    // 3, instead of an error.
    EXPECT_EQ(held->write(report, sizeof(report)), 2);
    // Queues 0x11 and 0x22 without the leading zero that the written report has, so 0x22 arrives
    // at index 1 and the read returns 2, not the buffer size.
    bus.queueInputReport(device, report + 1, 2);
    uint8_t buffer[64] = {};
    EXPECT_EQ(held->read(buffer, sizeof(buffer), 5000), 2);
    EXPECT_EQ(buffer[1], 0x22);
}
