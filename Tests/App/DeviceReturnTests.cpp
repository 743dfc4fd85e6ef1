/*
 * Takes devices away and brings them back, by replugging, by failing reads and by the restart
 * after a firmware update, and checks that the application opens them anew and refreshes them. The
 * common yardstick is awaitRefreshed, which joins the device's own count of notifications with the
 * service's Idle state. Handle counts then show that the old connection was closed and one new one
 * is open. Times are printed for information and decide nothing beyond the timeouts of the waits.
 */
#include "ApplicationTestSupport.h"

#include "HostFirmwareGuard.h"
#include "SimulatedDevice/DeviceFirmwareFormat.h"
#include "SimulatedDevice/SimulatedLowrigDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>

using Lowrig::LowrigEditorService;
using Simulation::DeviceID;
using Simulation::SimulatedLowrigDevice;

// A device that leaves and comes back, at the shipped polling of 1000 ms. The test's thread is the
// GUI thread, so nothing it does between two dispatches can fall between two scans.
namespace
{
using Clock = std::chrono::steady_clock;

ApplicationOptions shippedPolling()
{
    // Keeps the short settle wait and the other quick timings; only the polling and the read
    // timeout go back to 1000 ms.
    ApplicationOptions options = quickOptions();
    options.timings.pollIntervalMs = 1000;
    options.timings.connection.readTimeoutMs = 1000;
    return options;
}

Simulation::SimulatedLowrigConfig lowrigAt(const std::string& path)
{
    // Starts from the guarded configuration, so a test that changes the version, as the firmware
    // test does, changes just that field.
    Simulation::SimulatedLowrigConfig config = withHostFirmwareGuard();
    config.path = path;
    return config;
}

long millisecondsSince(Clock::time_point start)
{
    // Cuts off fractions: 1999.9 ms gives 1999.
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

class DeviceReturnTest : public ApplicationTest
{
protected:
    // Refreshed and idle, after as many refreshes of device as given.
    bool awaitRefreshed(SimulatedLowrigDevice& device, int refreshes,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(15000))
    {
        // Both conditions must hold in one look. After a replug the service may still be Idle from
        // the first refresh, but the count is then 1 and not 2. The count must match exactly, so
        // one refresh too many lets the wait run out.
        return dispatchUntil(
            [&] { return device.notifyCount() == refreshes && serviceState() == LowrigEditorService::Idle; },
            timeout);
    }
};
} // namespace

TEST_F(DeviceReturnTest, ADeviceBackUnderANewPathWithinOnePollIsTaken)
{
    SimulatedLowrigDevice device(lowrigAt("/dev/hidraw0"));
    start(shippedPolling());
    device.attach(bus);
    ASSERT_TRUE(awaitRefreshed(device, 1));
    // The device gets another id when it is attached again, so the old one is kept to check that
    // its handle was closed.
    const DeviceID before = device.currentDeviceID();

    const auto left = Clock::now();
    // No message is dispatched between the two calls, so no scan finds the bus without a device.
    // The application has to notice that a different one is there.
    device.detach();
    device.reattach();
    ASSERT_TRUE(awaitRefreshed(device, 2));
    std::printf("back in use and refreshed %ld ms after it left\n", millisecondsSince(left));
    EXPECT_EQ(bus.openHandleCount(before), 0);
    EXPECT_EQ(bus.openHandleCount(device.currentDeviceID()), 1);
}

TEST_F(DeviceReturnTest, ADeviceAwayForSeveralPollsIsTakenWhenItComesBack)
{
    SimulatedLowrigDevice device(lowrigAt("/dev/hidraw0"));
    start(shippedPolling());
    device.attach(bus);
    ASSERT_TRUE(awaitRefreshed(device, 1));

    device.detach();
    // Counted after the detach, so the scans waited for all find the device gone: from a count of
    // 5 the wait ends at 8.
    const int scans = bus.enumerationCount();
    ASSERT_TRUE(dispatchUntil([&] { return bus.enumerationCount() >= scans + 3; }));
    EXPECT_EQ(application->getDeviceInUse(), nullptr);
    EXPECT_EQ(serviceState(), LowrigEditorService::NotConnected);

    device.reattach();
    ASSERT_TRUE(awaitRefreshed(device, 2));
    EXPECT_EQ(bus.openHandleCount(device.currentDeviceID()), 1);
}

TEST_F(DeviceReturnTest, AQuickReplugUnderTheSamePathIsOpenedAgain)
{
    // Two devices with one path stand for the two sides of a replug. The cabinet name shows which
    // of them the service has read, since the path cannot.
    SimulatedLowrigDevice unplugged(lowrigAt("/dev/hidraw0"));
    SimulatedLowrigDevice replugged(lowrigAt("/dev/hidraw0"));
    replugged.setCabinetName(0, "Replugged 4x10");
    start(shippedPolling());
    unplugged.attach(bus);
    ASSERT_TRUE(awaitRefreshed(unplugged, 1));

    unplugged.detach();
    replugged.attach(bus);
    ASSERT_TRUE(awaitRefreshed(replugged, 1));
    EXPECT_EQ(application->getService()->getCabinetName(0), "Replugged 4x10");
    EXPECT_EQ(bus.openHandleCount(unplugged.currentDeviceID()), 0);
}

TEST_F(DeviceReturnTest, ADeviceWhoseReadsFailedIsOpenedAgainUnderTheSamePath)
{
    SimulatedLowrigDevice device(lowrigAt("/dev/hidraw0"));
    start(shippedPolling());
    const DeviceID id = device.attach(bus);
    ASSERT_TRUE(awaitRefreshed(device, 1));

    // The device stays on the bus and keeps its id; only its reads fail. Recovery therefore cannot
    // depend on the device disappearing from a scan.
    bus.setReadFails(id, true);
    ASSERT_TRUE(dispatchUntil([&] { return serviceState() == LowrigEditorService::ErrorState; }));
    EXPECT_EQ(application->getService()->getErrorMessage(), "A communication error occurred");
    // Cleared before dispatching again, so that the reopened device can be read.
    bus.setReadFails(id, false);

    ASSERT_TRUE(awaitRefreshed(device, 2));
    // One attempt at the start and one after the error: the device was not opened over and over in
    // between.
    EXPECT_EQ(bus.openAttemptCount(id), 2);
    EXPECT_EQ(bus.openHandleCount(id), 1);
}

TEST_F(DeviceReturnTest, AFirmwareUpdateGetsThroughTheRestartAtTheShippedPollingAndWaits)
{
    Simulation::SimulatedLowrigConfig config = lowrigAt("/dev/hidraw0");
    config.dspVersion = {1, 1, 9};
    SimulatedLowrigDevice device(config);
    // Not quickOptions: the timings stay at their defaults, which is the point of this test. The
    // settings file from SetUp keeps the update check off.
    ApplicationOptions options;
    options.showsWindow = false;
    start(options);
    device.attach(bus);
    ASSERT_TRUE(dispatchUntil([&] { return serviceState() == LowrigEditorService::FirmwareUpdateRequired; },
                              std::chrono::milliseconds(15000)));
    // Kept only to compare addresses; the device behind it may be gone after the restart, so it
    // must not be used.
    Tolvane::IUSBHIDDevice* before = application->getDeviceInUse();

    Tolvane::TolvaneData::LowrigArchive archive;
    // The image carries version 1.2.1, the version the device must report at the end, with 300
    // bytes of filling as its content.
    archive.firmwareImage = std::make_unique<std::vector<uint8_t>>(
        Simulation::buildDeviceFirmwareImage(1, 2, 1, std::vector<uint8_t>(300, 0x5A)));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(application->getService()->beginFirmwareUpdate(archive, {}).ok);
    ASSERT_TRUE(dispatchUntil([&] { return serviceState() == LowrigEditorService::AwaitingReconnect; }));
    const auto sent = Clock::now();
    // Between the old connection and the new one there may be no device in use, so null does not
    // end the wait.
    ASSERT_TRUE(dispatchUntil(
        [&]
        {
            auto* now = application->getDeviceInUse();
            return now != nullptr && now != before;
        }));
    const long reconnected = millisecondsSince(sent);
    // The count is 1 and not 2, because a device that needs the update is not refreshed before it.
    // The result is asserted only after the capture has ended, so that a failure can show the log.
    const bool refreshed = awaitRefreshed(device, 1, std::chrono::milliseconds(20000));
    const std::string log = testing::internal::GetCapturedStdout();
    std::printf("restarted device in use %ld ms after the download, refreshed after %ld ms\n", reconnected,
                millisecondsSince(sent));
    ASSERT_TRUE(refreshed) << log;
    EXPECT_EQ(device.restartCount(), 1);
    EXPECT_EQ(device.dspVersion().minor, 2);
    EXPECT_EQ(device.dspVersion().patch, 1);
    EXPECT_EQ(log.find("Timeout waiting for reconnect"), std::string::npos) << log;
    EXPECT_NE(log.find("DEBUG: Update complete\n"), std::string::npos) << log;
}
