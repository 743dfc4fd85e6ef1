/*
 * Drives the application over simulated devices and checks what the arrival, removal or silence of
 * a device does to the service's state and to the device's handle. The reactions come through the
 * message loop of the test's own thread, so a test changes the bus and then dispatches until a
 * condition holds; nothing moves on between dispatches except by a direct call such as stop. A
 * device attached with a side can answer or observe, and one attached without a side stays silent.
 * The last two tests leave the fixture's bus aside and start on a backend that brings its own
 * device.
 */
#include "ApplicationTestSupport.h"

#include "DeviceBackend/SimulatedDeviceMode.h"
#include "SimulatedDevice/SimulatedLowrigDevice.h"

#include <gtest/gtest.h>

#include <vector>

using Lowrig::LowrigEditorService;
using Simulation::DeviceID;

namespace
{
// Notes the service's state at the moment the device is closed, which is after the connection
// over it was destroyed.
class ClosingSide : public Simulation::IDeviceSide
{
public:
    // The function must not be empty: closed calls it unchecked, and an empty std::function throws
    // when called.
    explicit ClosingSide(std::function<void()> onClosed) : whenClosed(std::move(onClosed)) {}
    void outputReport(Simulation::SimulatedHIDBus&, DeviceID, const uint8_t*, size_t) override {}
    void closed(Simulation::SimulatedHIDBus&, DeviceID) override { whenClosed(); }

private:
    std::function<void()> whenClosed;
};

Simulation::SimulatedLowrigConfig quickLowrig(uint8_t dspMinor, uint8_t dspPatch, const std::string& path)
{
    Simulation::SimulatedLowrigConfig config;
    // The major version is fixed at 1, so quickLowrig(2, 1, path) is a device with version 1.2.1.
    config.dspVersion = {1, dspMinor, dspPatch};
    config.path = path;
    return config;
}
} // namespace

// Version 1.2.0 counts as current and gets to Idle, whereas 1.1.9 in the last test ends in
// FirmwareUpdateRequired.
TEST_F(ApplicationTest, AnAttachedCurrentDeviceIsConnectedAndRefreshed)
{
    Simulation::SimulatedLowrigDevice device(quickLowrig(2, 0, "sim:a"));
    device.setCabinetName(1, "Fridge 8x10");
    start();
    device.attach(bus);

    ASSERT_TRUE(dispatchUntil([&] { return device.notifyCount() == 1; }));
    // Awaited second, so that an Idle seen before the device was notified cannot end the wait.
    ASSERT_TRUE(dispatchUntil([&] { return serviceState() == LowrigEditorService::Idle; }));
    EXPECT_EQ(application->getService()->getCabinetName(1), "Fridge 8x10");
}

TEST_F(ApplicationTest, OnlyTheFirstOfTwoDevicesGetsATransport)
{
    Simulation::SimulatedLowrigDevice first(quickLowrig(2, 1, "sim:first"));
    Simulation::SimulatedLowrigDevice second(quickLowrig(2, 1, "sim:second"));
    first.attach(bus);
    const DeviceID secondID = second.attach(bus);
    start();

    ASSERT_TRUE(dispatchUntil([&] { return first.notifyCount() == 1; }));
    // The waiting device is opened as well; what it lacks is traffic, so the handle count alone
    // does not tell which device is in use.
    EXPECT_EQ(bus.openHandleCount(secondID), 1);
    EXPECT_TRUE(bus.writtenReports(secondID).empty());
    EXPECT_EQ(second.notifyCount(), 0);
}

TEST_F(ApplicationTest, RemovingTheDeviceWhileATaskRunsDisconnectsTheServiceFirst)
{
    std::vector<LowrigEditorService::State> statesAtClose;
    // The callback asks the service for its state, so it relies on the service still existing when
    // the device is closed.
    auto side = std::make_shared<ClosingSide>([&] { statesAtClose.push_back(serviceState()); });
    // A settle wait far longer than the test: the refresh task is still running at removal.
    start(quickOptions(600000));
    const DeviceID device = bus.attach(0x04D8, 0x003F, "/dev/hidraw0", side);
    ASSERT_TRUE(dispatchUntil([&] { return serviceState() == LowrigEditorService::Refreshing; }));

    bus.detach(device);
    ASSERT_TRUE(dispatchUntil([&] { return !statesAtClose.empty(); }));
    EXPECT_EQ(application->getDeviceInUse(), nullptr);
    // Comparing with a one-element vector checks two things: the service had already left
    // Refreshing for NotConnected, and the device was closed just once.
    EXPECT_EQ(statesAtClose, std::vector<LowrigEditorService::State>{LowrigEditorService::NotConnected});
}

TEST_F(ApplicationTest, ShuttingDownWhileATaskRunsEndsTheTaskAndClosesTheDevice)
{
    // 600000 ms are ten minutes, so Refreshing cannot run out by itself before stop.
    start(quickOptions(600000));
    const DeviceID device = bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    ASSERT_TRUE(dispatchUntil([&] { return serviceState() == LowrigEditorService::Refreshing; }));
    stop();
    EXPECT_EQ(bus.openHandleCount(device), 0);
    // Only shutdown has run. The application object lives on until TearDown, which is why it can
    // still be asked.
    EXPECT_EQ(application->getService(), nullptr);
}

TEST_F(ApplicationTest, QuittingWhileATransactionWaitsOnASilentDeviceEndsTheWaitAtOnce)
{
    ApplicationOptions options = quickOptions();
    // Puts the type's default timeouts in place of the short test ones, so that stop and not a
    // timeout ends the wait.
    options.timings.connection.protocolTimeouts = {};
    start(options);
    // A board with the same USB ids that never answers.
    const DeviceID device = bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    // A written report shows that the transaction has begun; with no side to answer it, the wait
    // is on.
    ASSERT_TRUE(dispatchUntil([&] { return !bus.writtenReports(device).empty(); }));

    // Capturing starts only now, so the log holds what shutting down prints and nothing from the
    // start.
    testing::internal::CaptureStdout();
    stop();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Disconnect/error while waiting"), std::string::npos) << log;
    EXPECT_EQ(log.find(": Timeout"), std::string::npos) << log;
}

TEST_F(ApplicationTest, TheSimulatedDeviceModeBringsACurrentDeviceByDefault)
{
    start(std::make_unique<Lowrig::SimulatedDeviceBackend>(Lowrig::simulatedDeviceConfig("1"), 10));
    ASSERT_TRUE(dispatchUntil([&] { return application->getDeviceInUse() != nullptr; }));
    ASSERT_TRUE(dispatchUntil([&] { return serviceState() == LowrigEditorService::Idle; }));
    Tolvane::TolvaneData::FirmwareVersionInfo version;
    // The call can fail until the version is known, so it is repeated. The last successful call
    // leaves its result in version for the checks below.
    ASSERT_TRUE(dispatchUntil(
        [&] { return application->getService()->getFirmwareVersionInfo(version) && version.dspMajor == 1; }));
    EXPECT_EQ(version.dspMinor, 2);
    EXPECT_EQ(version.dspPatch, 1);
}

TEST_F(ApplicationTest, TheSimulatedDeviceModeCanBringADeviceThatNeedsTheUpdate)
{
    start(std::make_unique<Lowrig::SimulatedDeviceBackend>(Lowrig::simulatedDeviceConfig("dsp=1.1.9"), 10));
    EXPECT_TRUE(dispatchUntil([&] { return serviceState() == LowrigEditorService::FirmwareUpdateRequired; }));
}
