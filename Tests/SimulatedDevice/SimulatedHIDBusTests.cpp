/*
 * Checks the simulated HID bus from both ends: the host side that enumerates, opens, reads and
 * writes, and the device side that queues input reports and gets callbacks. Tests attach a device,
 * open its path, and pass the DeviceID to calls that steer the device and the handle to calls that
 * move data. EchoSide stands in for a device that reacts, while OpenedSimulatedDevice supplies one
 * that is already open. Reads return a byte count, 0 on timeout and -1 on error, and several tests
 * depend on telling these apart.
 */
#include "SimulatedDevice/SimulatedHIDBus.h"

#include "Await.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Simulation;

namespace
{
// A vendor or product of 0 matches any, so the defaults list every attached device. Paths are
// copied into strings before the list that holds them is freed.
std::vector<std::string> enumeratedPaths(SimulatedHIDBus& bus, unsigned short vendor = 0,
                                         unsigned short product = 0)
{
    std::vector<std::string> paths;
    hid_device_info* list = bus.enumerate(vendor, product);
    for (hid_device_info* record = list; record != nullptr; record = record->next)
        paths.push_back(record->path);
    bus.freeEnumeration(list);
    return paths;
}

// Answers every output report with its bytes behind the report id, and can detach itself.
class EchoSide : public IDeviceSide
{
public:
    void outputReport(SimulatedHIDBus& bus, DeviceID device, const uint8_t* report, size_t length) override
    {
        // Byte 0 is the report id, so the payload starts at 1 and a report without payload is
        // ignored. Both branches call back into the bus from within its own callback, which the
        // bus has to permit.
        if (length > 1 && report[1] == 0xDD)
            bus.detach(device);
        else if (length > 1)
            bus.queueInputReport(device, report + 1, length - 1);
    }
    void opened(SimulatedHIDBus&, DeviceID) override { ++opens; }
    void closed(SimulatedHIDBus&, DeviceID) override { ++closes; }

    std::atomic<int> opens{0};
    std::atomic<int> closes{0};
};

// One attached device, opened once.
class OpenedSimulatedDevice : public testing::Test
{
protected:
    // Runs even after a test has detached the device or closed the handle itself, so the bus must
    // accept a close in those states too.
    void TearDown() override { bus.close(handle); }

    // Members are initialised in the order declared: the bus first, then the device attached to
    // it, then the handle opened by path. Reordering them would use a bus that does not exist yet.
    SimulatedHIDBus bus;
    const DeviceID device = bus.attach(0x04D8, 0x003F, "a");
    hid_device* handle = bus.openPath("a");
};
} // namespace

TEST(SimulatedHIDBus, EnumeratesEveryAttachedDeviceInAttachmentOrder)
{
    SimulatedHIDBus bus;
    // The paths are attached out of alphabetical order, so a list sorted by path would fail the
    // comparison.
    bus.attach(0x04D8, 0x003F, "/dev/hidraw3");
    const DeviceID middle = bus.attach(0x1234, 0x0001, "/dev/hidraw1");
    bus.attach(0x04D8, 0x003C, "/dev/hidraw2");

    EXPECT_EQ(enumeratedPaths(bus),
              (std::vector<std::string>{"/dev/hidraw3", "/dev/hidraw1", "/dev/hidraw2"}));
    EXPECT_EQ(enumeratedPaths(bus, 0x04D8), (std::vector<std::string>{"/dev/hidraw3", "/dev/hidraw2"}));
    EXPECT_EQ(enumeratedPaths(bus, 0x04D8, 0x003C), (std::vector<std::string>{"/dev/hidraw2"}));

    EXPECT_TRUE(bus.detach(middle));
    EXPECT_FALSE(bus.detach(middle));
    EXPECT_FALSE(bus.isAttached(middle));
    EXPECT_EQ(enumeratedPaths(bus), (std::vector<std::string>{"/dev/hidraw3", "/dev/hidraw2"}));
}

TEST(SimulatedHIDBus, GivesNoListWhenNothingIsAttached)
{
    SimulatedHIDBus bus;
    EXPECT_EQ(bus.enumerate(0, 0), nullptr);
}

TEST(SimulatedHIDBus, OpensOnlyAttachedPathsAndCanBeMadeToFail)
{
    SimulatedHIDBus bus;
    const DeviceID device = bus.attach(0x04D8, 0x003F, "a");
    EXPECT_EQ(bus.openPath("b"), nullptr);

    bus.setOpenFails(device, true);
    EXPECT_EQ(bus.openPath("a"), nullptr);
    bus.setOpenFails(device, false);
    hid_device* handle = bus.openPath("a");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(bus.openHandleCount(device), 1);
    bus.close(handle);
    EXPECT_EQ(bus.openHandleCount(device), 0);
}

TEST_F(OpenedSimulatedDevice, ReadTimesOutWithZeroAndReturnsQueuedReportsInDueOrder)
{
    uint8_t buffer[64] = {};
    EXPECT_EQ(bus.readTimeout(handle, buffer, sizeof(buffer), 0), 0);
    EXPECT_EQ(bus.readTimeout(handle, buffer, sizeof(buffer), 5), 0);

    const uint8_t later[] = {2, 2};
    const uint8_t now[] = {1};
    // Queued first but due 20 ms later, so the report queued second must overtake it. Their
    // lengths, 2 and 1, show which one a read returned.
    ASSERT_TRUE(bus.queueInputReport(device, later, sizeof(later), 20));
    ASSERT_TRUE(bus.queueInputReport(device, now, sizeof(now)));

    ASSERT_EQ(bus.readTimeout(handle, buffer, sizeof(buffer), 5000), 1);
    EXPECT_EQ(buffer[0], 1);
    ASSERT_EQ(bus.readTimeout(handle, buffer, sizeof(buffer), 5000), 2);
    EXPECT_EQ(buffer[1], 2);
}

TEST_F(OpenedSimulatedDevice, CutsAReportLongerThanTheReadBuffer)
{
    const std::vector<uint8_t> report(100, 0x5A);
    bus.queueInputReport(device, report.data(), report.size());

    // One byte larger than the length offered to the read: byte 64 must stay 0, whereas a write
    // past the limit would leave 0x5A there.
    uint8_t buffer[65] = {};
    EXPECT_EQ(bus.readTimeout(handle, buffer, 64, 5000), 64);
    EXPECT_EQ(buffer[64], 0);
}

TEST_F(OpenedSimulatedDevice, DetachingWakesAWaitingReadWithAnError)
{
    // Starts at 1 so that the awaited -1 can only come from the read.
    std::atomic<int> result{1};
    std::thread reader(
        [&]
        {
            uint8_t buffer[64];
            // A timeout of -1 waits without limit, so only the detach can end this read. Should
            // the detach win the race and come first, the read must still return -1.
            result = bus.readTimeout(handle, buffer, sizeof(buffer), -1);
        });
    bus.detach(device);
    EXPECT_TRUE(awaitCondition([&] { return result.load() == -1; }));
    reader.join();

    const uint8_t packet[] = {0, 1};
    EXPECT_EQ(bus.write(handle, packet, sizeof(packet)), -1);
    EXPECT_FALSE(bus.queueInputReport(device, packet, sizeof(packet)));
}

TEST_F(OpenedSimulatedDevice, FailingReadsReturnAnErrorWhileTheDeviceStaysAttached)
{
    bus.setReadFails(device, true);
    uint8_t buffer[64];
    // The error comes with the device still attached, so a failed read alone does not prove that
    // it has gone.
    EXPECT_EQ(bus.readTimeout(handle, buffer, sizeof(buffer), 5000), -1);
    EXPECT_TRUE(bus.isAttached(device));
}

TEST_F(OpenedSimulatedDevice, RecordsWritesWithTheirReportIDAndCanReportThemShort)
{
    const uint8_t report[] = {0, 9, 8, 7};
    EXPECT_EQ(bus.write(handle, report, sizeof(report)), 4);
    // Lowers only the count returned, from 4 to 3; the write is still recorded, as the size of 2
    // below shows.
    bus.setWriteShortBy(device, 1);
    EXPECT_EQ(bus.write(handle, report, sizeof(report)), 3);

    const auto written = bus.writtenReports(device);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], (std::vector<uint8_t>{0, 9, 8, 7}));
    bus.close(handle);
    EXPECT_EQ(bus.write(handle, report, sizeof(report)), -1);
}

TEST_F(OpenedSimulatedDevice, KeepsOnlyTheLatestTenThousandWrittenReports)
{
    for (int i = 0; i < 10005; ++i)
    {
        // Spreads i over two bytes, low first, so each report is distinct: 10004 is 0x2714 and
        // gives 0x14, 0x27.
        const uint8_t report[] = {0, static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>(i >> 8)};
        bus.write(handle, report, sizeof(report));
    }
    const auto written = bus.writtenReports(device);
    ASSERT_EQ(written.size(), 10000u);
    // Of 10005 reports the oldest five, 0 to 4, were dropped, so the first one kept is number 5.
    EXPECT_EQ(written.front(), (std::vector<uint8_t>{0, 5, 0}));
}

TEST(SimulatedHIDBus, DeviceSideCanAnswerAndDetachFromItsCallback)
{
    SimulatedHIDBus bus;
    // Shared with the bus, so the test can read the counters while the bus uses the same object.
    auto side = std::make_shared<EchoSide>();
    const DeviceID device = bus.attach(0x04D8, 0x003F, "a", side);
    hid_device* handle = bus.openPath("a");
    EXPECT_EQ(side->opens, 1);

    const uint8_t question[] = {0, 0x42, 0x43};
    ASSERT_EQ(bus.write(handle, question, sizeof(question)), 3);
    uint8_t buffer[64];
    // Two bytes for the three written, as the echo leaves out the report id.
    ASSERT_EQ(bus.readTimeout(handle, buffer, sizeof(buffer), 5000), 2);
    EXPECT_EQ(buffer[0], 0x42);

    const uint8_t goodbye[] = {0, 0xDD};
    bus.write(handle, goodbye, sizeof(goodbye));
    EXPECT_FALSE(bus.isAttached(device));
    bus.close(handle);
    // The device went away before the handle was closed, yet the side must hear of the closing
    // exactly once.
    EXPECT_EQ(side->closes, 1);
}

TEST(SimulatedHIDBus, AReattachedDeviceIsANewDevice)
{
    SimulatedHIDBus bus;
    const DeviceID first = bus.attach(0x04D8, 0x003F, "a");
    bus.detach(first);
    const DeviceID second = bus.attach(0x04D8, 0x003F, "a");
    EXPECT_NE(first, second);
    EXPECT_TRUE(bus.isAttached(second));
    EXPECT_FALSE(bus.isAttached(first));
}

TEST(SimulatedHIDBus, AWriteTakesTheDelayAndLoweringTheDelayReleasesAWaitingWrite)
{
    SimulatedHIDBus bus;
    const auto side = std::make_shared<EchoSide>();
    const DeviceID device = bus.attach(0x04D8, 0x003F, "a", side);
    hid_device* handle = bus.openPath("a");
    const uint8_t report[] = {0, 7};
    uint8_t buffer[64];

    bus.setWriteDelayMs(device, 50);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(bus.write(handle, report, sizeof(report)), 2);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    // A zero wait suffices because the echo is already queued when the write returns.
    EXPECT_EQ(bus.readTimeout(handle, buffer, sizeof(buffer), 0), 1);

    bus.setWriteDelayMs(device, 600000);
    std::atomic<int> result{0};
    std::thread writer([&] { result = bus.write(handle, report, sizeof(report)); });
    // The write is recorded before its delay ends, which lets the test see that the writer is
    // waiting before it lowers the delay.
    ASSERT_TRUE(awaitCondition([&] { return bus.writtenReports(device).size() == 2; }));
    bus.setWriteDelayMs(device, 0);
    writer.join();
    EXPECT_EQ(result, 2);
    EXPECT_EQ(bus.readTimeout(handle, buffer, sizeof(buffer), 0), 1);
    bus.close(handle);
}
