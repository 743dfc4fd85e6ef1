#include "Await.h"
#include "DeviceProtocol/TolvaneMessages.h"
#include "ServiceHarness.h"

#include <gtest/gtest.h>

using namespace ServiceTesting;
using Lowrig::LowrigEditorService;
using Tolvane::TolvaneData::LowrigArchive;

class ServiceConnection : public ServiceTest
{
};

TEST_F(ServiceConnection, ATransportFailureWhileIdleIsACommunicationError)
{
    startAndAwait(LowrigEditorService::Idle);
    // The next scan would give the failed device up and open it again, ending the error state.
    app->setScanning(false);
    bus.setReadFails(device->currentDeviceID(), true);
    ASSERT_TRUE(awaitState(LowrigEditorService::ErrorState));
    EXPECT_EQ(service().getErrorMessage(), "A communication error occurred");
}

TEST_F(ServiceConnection, ATransportFailureDuringAFirmwareUpdateIsIgnored)
{
    startAndAwait(LowrigEditorService::Idle);
    app->setScanning(false);
    ASSERT_TRUE(service().beginFirmwareUpdate(archiveWith(firmwareImage(1, 2, 4)), {}).ok);
    ASSERT_TRUE(awaitState(LowrigEditorService::AwaitingReconnect));
    // The restarting device leaves the bus under the old transport, which reports the failure.
    ASSERT_TRUE(awaitCondition([&] { return app->linkState() == Tolvane::Failed; }));
    EXPECT_EQ(service().getState(), LowrigEditorService::AwaitingReconnect);
    EXPECT_EQ(service().getErrorMessage(), "");
    EXPECT_FALSE(record.heard(LowrigEditorService::ErrorState));
}

TEST_F(ServiceConnection, ADisconnectWaitsForATaskInsideAProtocolCallBeforeTheConnectionGoes)
{
    startAndAwait(LowrigEditorService::Idle);
    const Simulation::DeviceID used = device->currentDeviceID();
    // The device is closed only after its connection was destroyed.
    std::atomic<bool> openWhenResumed{false};
    // The download's progress runs inside the protocol's command: hold it there.
    const auto hold = [&](double)
    {
        if (gate.reached())
            return;
        gate.pass();
        openWhenResumed = bus.openHandleCount(used) == 1;
    };
    ASSERT_TRUE(service().beginFirmwareUpdate(archiveWith(firmwareImage(1, 2, 4, 2000)), hold).ok);
    ASSERT_TRUE(awaitCondition([&] { return gate.reached(); }));

    device->detach();
    // disconnect has begun once the service holds no protocol. Released then, the task resumes
    // still inside the call: disconnect must not have returned, so the device is still open.
    Tolvane::TolvaneData::FirmwareVersionInfo version;
    ASSERT_TRUE(awaitCondition([&] { return !service().getFirmwareVersionInfo(version); }));
    gate.open();

    ASSERT_TRUE(awaitCondition([&] { return bus.openHandleCount(used) == 0; }));
    EXPECT_TRUE(openWhenResumed);
    // The download failed on the vanished device.
    ASSERT_TRUE(awaitState(LowrigEditorService::ErrorState));
    EXPECT_EQ(service().getErrorMessage(), "Failed to update DSP firmware");
}

TEST_F(ServiceConnection, RemovingTheDeviceWhileATaskRunsDisconnectsFirstAndTheTaskLeavesTheNextDeviceAlone)
{
    startAndAwait(LowrigEditorService::Idle);
    const Simulation::DeviceID used = device->currentDeviceID();
    // Whether the device was still open when the service went NotConnected.
    std::atomic<int> openAtDisconnect{-1};
    LowrigEditorService::Listener disconnectWatch;
    disconnectWatch.stateChanged = [&](State state)
    {
        if (state == LowrigEditorService::NotConnected)
            openAtDisconnect = bus.openHandleCount(used);
    };
    service().addListener(&disconnectWatch);
    std::atomic<bool> backupDone{false};
    const auto backup = service().beginBackup([this](double) { gate.pass(); },
                                              [&](const LowrigArchive&) { backupDone = true; });
    ASSERT_TRUE(backup.ok);
    ASSERT_TRUE(awaitCondition([&] { return gate.reached(); }));

    device->detach();
    ASSERT_TRUE(awaitCondition([&] { return bus.openHandleCount(used) == 0; }));
    EXPECT_EQ(openAtDisconnect, 1);
    EXPECT_FALSE(app->hasConnection());
    EXPECT_EQ(service().getState(), LowrigEditorService::NotConnected);
    service().removeListener(&disconnectWatch);

    // The backup goes on after its device has gone; then the device is attached again.
    gate.open();
    ASSERT_TRUE(awaitEnd(backup));
    EXPECT_FALSE(record.endOf(backup.task)->result.ok);
    const size_t statesBefore = record.states().size();
    device->reattach();
    ASSERT_TRUE(awaitCondition([&] { return record.connectRefreshEnds().size() == 2; }));
    EXPECT_TRUE(record.connectRefreshEnds().back().result.ok);
    const auto heard = record.states();
    EXPECT_EQ(std::vector<State>(heard.begin() + static_cast<std::ptrdiff_t>(statesBefore), heard.end()),
              (std::vector<State>{LowrigEditorService::Idle, LowrigEditorService::Refreshing,
                                  LowrigEditorService::Refreshing, LowrigEditorService::Idle}));
    EXPECT_FALSE(backupDone);
    EXPECT_EQ(app->connectionsMade(), 2);
}

TEST_F(ServiceConnection, TasksDroppedByACancelAreReportedAsNotRun)
{
    startAndAwait(LowrigEditorService::Idle);
    const auto id = device->currentDeviceID();
    // The device holds the first write, so that the second waits in the queue behind it.
    bus.setWriteDelayMs(id, 60000);
    const auto first = service().setParameterValue(Lowrig::LevelDb, {Lowrig::ParameterValue::Float, -1.0});
    ASSERT_TRUE(awaitCondition(
        [&]
        {
            const auto written = bus.writtenReports(id);
            return !written.empty() && written.back().size() > 1 &&
                   written.back()[1] == Tolvane::SET_PARAMETER;
        }));
    const auto second = service().setParameterValue(Lowrig::AmpType1, {Lowrig::ParameterValue::Integer, 2});
    ASSERT_TRUE(second.ok);
    EXPECT_NE(first.task, second.task);

    ASSERT_TRUE(service().cancelAll().ok);
    bus.setWriteDelayMs(id, 0);
    ASSERT_TRUE(awaitEnd(second));
    EXPECT_FALSE(record.endOf(second.task)->ran);
    EXPECT_EQ(record.endOf(second.task)->job, LowrigEditorService::Job::ParameterWrite);
    ASSERT_TRUE(awaitEnd(first));
    EXPECT_TRUE(record.endOf(first.task)->ran);
}

TEST_F(ServiceConnection, RemovingTheDeviceDuringTheSettleWaitEndsTheRefreshQuietly)
{
    Lowrig::ServiceConfig config = shortTimings().service;
    config.settleMs = 600000;
    start({}, config);
    ASSERT_TRUE(awaitCondition([&] { return record.states().size() == 3; }));

    device->detach();
    ASSERT_TRUE(awaitCondition([&] { return !app->hasConnection(); }));
    EXPECT_EQ(service().getState(), LowrigEditorService::NotConnected);
    Tolvane::TolvaneData::FirmwareVersionInfo version;
    EXPECT_FALSE(service().getFirmwareVersionInfo(version));
    // The refresh of the vanished device changes nothing any more. The next device's refresh starts
    // only after that task has ended: once it has, every state the old task could report is in.
    const size_t statesAfterRemoval = record.states().size();
    EXPECT_EQ(record.states().back(), LowrigEditorService::NotConnected);
    device->reattach();
    ASSERT_TRUE(awaitCondition([&] { return record.states().size() >= statesAfterRemoval + 3; }));
    const auto heard = record.states();
    EXPECT_EQ(
        std::vector<State>(heard.begin() + static_cast<std::ptrdiff_t>(statesAfterRemoval), heard.end()),
        (std::vector<State>{LowrigEditorService::Idle, LowrigEditorService::Refreshing,
                            LowrigEditorService::Refreshing}));
}

TEST_F(ServiceConnection, DestroyingTheServiceWaitsForTheRunningTaskBody)
{
    startAndAwait(LowrigEditorService::Idle);
    std::atomic<bool> destroyed{false};
    std::atomic<bool> destroyedWhenResumed{true};
    ASSERT_TRUE(service()
                    .beginBackup(
                        [&](double)
                        {
                            if (gate.reached())
                                return;
                            gate.pass();
                            destroyedWhenResumed = destroyed.load();
                        },
                        [](const LowrigArchive&) {})
                    .ok);
    ASSERT_TRUE(awaitCondition([&] { return gate.reached(); }));

    std::thread shutDown(
        [&]
        {
            app->destroyService();
            destroyed = true;
        });
    // The destruction has disconnected (NotConnected); next it waits for the body.
    ASSERT_TRUE(awaitCondition([&] { return record.heard(LowrigEditorService::NotConnected); }));
    gate.open();
    shutDown.join();
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(destroyedWhenResumed);
}

TEST_F(ServiceConnection, ASecondDeviceIsLeftUnused)
{
    startAndAwait(LowrigEditorService::Idle);
    Simulation::SimulatedLowrigConfig secondConfig;
    secondConfig.path = "sim:second";
    secondConfig.productId = 0x003C;
    Simulation::SimulatedLowrigDevice second(secondConfig);
    const auto secondID = second.attach(bus);
    // The scan that opens the second device has offered it to the application once it has ended,
    // which linkState waits for.
    ASSERT_TRUE(awaitCondition([&] { return bus.openHandleCount(secondID) == 1; }));
    app->linkState();
    EXPECT_EQ(record.states().size(), 4u);
    EXPECT_EQ(app->connectionsMade(), 1);
    EXPECT_EQ(second.notifyCount(), 0);
}
