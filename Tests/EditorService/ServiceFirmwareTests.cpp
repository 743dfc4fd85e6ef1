/*
 * Tests a firmware update from the caller's request to the refresh that follows it, against a
 * simulated device that restarts after it has taken an image. A successful update passes through
 * UpdatingFirmware, AwaitingReconnect and Idle, and then a second task, queued by the first,
 * refreshes the service's copy. The tests of success therefore wait for the end of the task that
 * the update started, not of the update itself. The other tests stop the path at some point: a
 * refused start, a device that stays, one that stays away, or a service destroyed while it waits.
 */
#include "Await.h"
#include "BuiltInData/BuiltInData.h"
#include "DataFiles/TolvaneDataFile.h"
#include "DeviceProtocol/TolvaneMessages.h"
#include "ServiceHarness.h"

#include <gtest/gtest.h>

using namespace ServiceTesting;
using Lowrig::LowrigEditorService;
using Tolvane::TolvaneData::LowrigArchive;

namespace
{

// DSP version 1.1.9 is old enough that the attach refresh ends in FirmwareUpdateRequired and not
// in Idle, so tests that start with this device have to wait for that state.
Simulation::SimulatedLowrigConfig oldDevice()
{
    Simulation::SimulatedLowrigConfig config;
    config.dspVersion = {1, 1, 9};
    return config;
}

// Reads the firmware image out of the data file built into the program. The check is an EXPECT
// because googletest's ASSERT macros return without a value and can't stand in a function that
// returns one; after a failed read the test is marked failed and goes on.
std::vector<uint8_t> builtInImage()
{
    const LowrigBuiltInData::EmbeddedFile file = LowrigBuiltInData::builtInFirmware();
    Tolvane::MemoryInputStream stream(file.data, file.size);
    std::vector<uint8_t> image;
    EXPECT_TRUE(Tolvane::readFirmwareImage(stream, image).ok);
    return image;
}

// Copies the states from index first to the end. The clamp keeps the start iterator in range when
// fewer were heard: with 3 states and first = 5 it starts at 3, and the result is empty.
std::vector<State> statesFrom(const std::vector<State>& states, size_t first)
{
    return std::vector<State>(states.begin() + static_cast<std::ptrdiff_t>(std::min(first, states.size())),
                              states.end());
}

} // namespace

class ServiceFirmware : public ServiceTest
{
};

TEST_F(ServiceFirmware, TheBuiltInImageIsInstalledAndTheDeviceRefreshedWhenItComesBack)
{
    startAndAwait(LowrigEditorService::FirmwareUpdateRequired, oldDevice());
    CapturedLog log;
    const Simulation::DeviceID firstAttachment = device->currentDeviceID();
    // Guards progress, which the callback fills while the test thread goes on.
    std::mutex progressLock;
    std::vector<double> progress;
    // Taken before the update begins, so that the comparison below leaves out the states of the
    // attach refresh.
    const size_t statesBefore = record.states().size();
    const auto update = service().beginFirmwareUpdate(archiveWith(builtInImage()),
                                                      [&](double value)
                                                      {
                                                          std::lock_guard<std::mutex> guard(progressLock);
                                                          progress.push_back(value);
                                                      });

    ASSERT_TRUE(awaitEndOfTaskStartedBy(update));
    // The first connection comes from the attach in startAndAwait, the second from the device's
    // return after its restart.
    EXPECT_EQ(app->connectionsMade(), 2);
    EXPECT_TRUE(record.endOf(update.task)->result.ok);
    EXPECT_TRUE(record.endOfTaskStartedBy(update.task)->result.ok);
    ASSERT_EQ(service().getState(), LowrigEditorService::Idle);
    expectServiceHoldsTheDevicesParameters();
    // The comparison is exact, repeats included: UpdatingFirmware and Refreshing are each heard
    // twice in a row, and Idle stands between the update and the refresh it queued.
    EXPECT_EQ(
        statesFrom(record.states(), statesBefore),
        (std::vector<State>{LowrigEditorService::UpdatingFirmware, LowrigEditorService::UpdatingFirmware,
                            LowrigEditorService::AwaitingReconnect, LowrigEditorService::Idle,
                            LowrigEditorService::Refreshing, LowrigEditorService::Refreshing,
                            LowrigEditorService::Idle}));
    // firstAttachment was read before the update, so this asks about the connection from before
    // the restart, which must have been closed.
    EXPECT_EQ(bus.openHandleCount(firstAttachment), 0);
    EXPECT_EQ(device->restartCount(), 1);
    EXPECT_EQ(device->dspVersion().major, 1);
    EXPECT_EQ(device->dspVersion().minor, 2);
    EXPECT_EQ(device->dspVersion().patch, 1);
    {
        std::lock_guard<std::mutex> guard(progressLock);
        ASSERT_FALSE(progress.empty());
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_EQ(progress.back(), 1.0);
    }
    // The versions are read again from the device that came back, which now runs 1.2.1.
    Tolvane::TolvaneData::FirmwareVersionInfo version;
    EXPECT_TRUE(service().getFirmwareVersionInfo(version));
    EXPECT_EQ(version.dspMajor, device->dspVersion().major);
    EXPECT_EQ(version.dspMinor, device->dspVersion().minor);
    EXPECT_EQ(version.dspPatch, device->dspVersion().patch);

    // text() ends the capture and gives the output once, so all the checks below work on this
    // copy.
    const std::string text = log.text();
    const size_t reconnecting = positionOf(text, "DEBUG: Reconnecting\n");
    const size_t ready = positionOf(text, "DEBUG: Waiting for ready\n");
    const size_t complete = positionOf(text, "DEBUG: Update complete\n");
    const size_t refresh = positionOf(text, "DEBUG: Starting refresh\n");
    ASSERT_NE(reconnecting, std::string::npos);
    // A missing line has the position npos, the largest size_t, so a comparison with it on the
    // left fails. refresh stands only on the right, where npos would pass, and so gets a check of
    // its own.
    EXPECT_LT(positionOf(text, "DEBUG: Starting update\n"), reconnecting);
    EXPECT_LT(reconnecting, ready);
    EXPECT_LT(ready, complete);
    EXPECT_LT(complete, refresh);
    EXPECT_NE(refresh, std::string::npos);
    EXPECT_FALSE(contains(text.substr(complete), "DSP version"));
}

TEST_F(ServiceFirmware, ADeviceThatNeverGoesAwayTimesOut)
{
    Lowrig::ServiceConfig config = shortTimings().service;
    config.reconnectPolls = 20;
    startAndAwait(LowrigEditorService::Idle, {}, config);
    // Without scans the application can't notice the device leave or return, so for the service
    // the old connection never goes away and the 20 polls run out.
    app->setScanning(false);
    ASSERT_TRUE(service().beginFirmwareUpdate(archiveWith(firmwareImage(1, 2, 4)), {}).ok);
    ASSERT_TRUE(awaitState(LowrigEditorService::ErrorState));
    EXPECT_TRUE(record.heard(LowrigEditorService::AwaitingReconnect));
    EXPECT_EQ(service().getErrorMessage(), "Timeout waiting for reconnect");
}

TEST_F(ServiceFirmware, ADeviceThatNeverComesBackTimesOutAfterItsRemoval)
{
    Simulation::SimulatedLowrigConfig deviceConfig;
    // Ten minutes, far beyond the 10 seconds that awaitState allows, so the device can't return
    // during the test.
    deviceConfig.restartDelayMs = 600000;
    Lowrig::ServiceConfig config = shortTimings().service;
    config.reconnectPolls = 100;
    startAndAwait(LowrigEditorService::Idle, deviceConfig, config);
    ASSERT_TRUE(service().beginFirmwareUpdate(archiveWith(firmwareImage(1, 2, 4)), {}).ok);

    ASSERT_TRUE(awaitCondition([&] { return !app->hasConnection(); }));
    // The removal leaves the waiting update alone.
    EXPECT_FALSE(record.heard(LowrigEditorService::NotConnected));
    ASSERT_TRUE(awaitState(LowrigEditorService::ErrorState));
    EXPECT_EQ(service().getErrorMessage(), "Timeout waiting for reconnect");
    EXPECT_FALSE(record.heard(LowrigEditorService::NotConnected));
    Tolvane::TolvaneData::FirmwareVersionInfo version;
    EXPECT_FALSE(service().getFirmwareVersionInfo(version));
}

TEST_F(ServiceFirmware, DestroyingTheServiceWhileItWaitsCancelsTheUpdate)
{
    // The shipped polling: the wait would last half a minute if the cancellation were missed.
    Lowrig::ServiceConfig config = shortTimings().service;
    config.reconnectPollMs = 500;
    config.reconnectPolls = 61;
    startAndAwait(LowrigEditorService::Idle, {}, config);
    // Without scans no new connection can be made, so the service stays in AwaitingReconnect until
    // the test destroys it.
    app->setScanning(false);
    ASSERT_TRUE(service().beginFirmwareUpdate(archiveWith(firmwareImage(1, 2, 4)), {}).ok);
    ASSERT_TRUE(awaitState(LowrigEditorService::AwaitingReconnect));

    // The capture starts only once the wait has begun, which keeps the output of the download out
    // of the text checked below.
    CapturedLog log;
    app->destroyService();
    const std::string text = log.text();
    EXPECT_TRUE(contains(text, ": Task cancelled\n"));
    EXPECT_FALSE(contains(text, "EdSvc error"));
    EXPECT_FALSE(record.heard(LowrigEditorService::ErrorState));
}

TEST_F(ServiceFirmware, AnArchiveWithoutAnImageGoesStraightToTheRefresh)
{
    startAndAwait(LowrigEditorService::FirmwareUpdateRequired, oldDevice());
    const size_t statesBefore = record.states().size();
    ASSERT_TRUE(awaitEndOfTaskStartedBy(service().beginFirmwareUpdate(LowrigArchive{}, {})));
    // The refresh after the update ends in Idle although the device still runs 1.1.9, the version
    // that led to FirmwareUpdateRequired at the attach.
    ASSERT_EQ(service().getState(), LowrigEditorService::Idle);
    expectServiceHoldsTheDevicesParameters();
    EXPECT_EQ(
        statesFrom(record.states(), statesBefore),
        (std::vector<State>{LowrigEditorService::UpdatingFirmware, LowrigEditorService::UpdatingFirmware,
                            LowrigEditorService::Idle, LowrigEditorService::Refreshing,
                            LowrigEditorService::Refreshing, LowrigEditorService::Idle}));
    EXPECT_EQ(device->restartCount(), 0);
}

// Without an image the worker's states follow the caller's at once; whichever thread delivers,
// listeners must hear them in the order they were set.
TEST_F(ServiceFirmware, ListenersHearTheCallersAndTheWorkersStatesInTheOrderTheyWereSet)
{
    startAndAwait(LowrigEditorService::Idle);
    // The order depends on how the two threads interleave, so a single pass would prove little.
    // The record isn't cleared between rounds; statesBefore marks where each one begins.
    for (int round = 0; round < 100; ++round)
    {
        SCOPED_TRACE(round);
        const size_t statesBefore = record.states().size();
        ASSERT_TRUE(awaitEndOfTaskStartedBy(service().beginFirmwareUpdate(LowrigArchive{}, {})));
        ASSERT_EQ(service().getState(), LowrigEditorService::Idle);
        ASSERT_EQ(
            statesFrom(record.states(), statesBefore),
            (std::vector<State>{LowrigEditorService::UpdatingFirmware, LowrigEditorService::UpdatingFirmware,
                                LowrigEditorService::Idle, LowrigEditorService::Refreshing,
                                LowrigEditorService::Refreshing, LowrigEditorService::Idle}));
    }
}

TEST_F(ServiceFirmware, ARefusedDownloadIsAnError)
{
    startAndAwait(LowrigEditorService::FirmwareUpdateRequired, oldDevice());
    // The refusal comes at the start of the download, so the update has to fail before any wait
    // for a reconnect.
    device->injectFault(Tolvane::FIRMWARE_START, Simulation::FaultAction::Nack);
    ASSERT_TRUE(service().beginFirmwareUpdate(archiveWith(firmwareImage(1, 2, 4)), {}).ok);
    ASSERT_TRUE(awaitState(LowrigEditorService::ErrorState));
    EXPECT_EQ(service().getErrorMessage(), "Failed to update DSP firmware");
    EXPECT_FALSE(record.heard(LowrigEditorService::AwaitingReconnect));
}

TEST_F(ServiceFirmware, AnUpdateFromErrorStateWorksOverALinkThatFailed)
{
    // A refused read leaves the link Failed.
    start({}, shortTimings().service,
          [](Simulation::SimulatedLowrigDevice& target)
          { target.injectFault(Tolvane::READ_REQUEST, Simulation::FaultAction::Nack); });
    ASSERT_TRUE(
        awaitCondition([&] { return service().getErrorMessage() == "Failed to refresh current state"; }));
    ASSERT_EQ(app->linkState(), Tolvane::Failed);

    ASSERT_TRUE(
        awaitEndOfTaskStartedBy(service().beginFirmwareUpdate(archiveWith(firmwareImage(1, 3, 0)), {})));
    // The second connection is the device's return after its restart, so the update itself ran
    // over the failed link without a new connection being made for it.
    EXPECT_EQ(app->connectionsMade(), 2);
    ASSERT_EQ(service().getState(), LowrigEditorService::Idle);
    expectServiceHoldsTheDevicesParameters();
    EXPECT_EQ(device->dspVersion().minor, 3);
}
