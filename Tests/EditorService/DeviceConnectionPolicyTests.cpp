/*
 * Drives the connection policy by hand. A test attaches simulated devices to a bus, calls scan()
 * on its own thread and checks which device holds an open handle, what state the service reports
 * and when a retry is due. One fixture uses boards that never answer, the other a simulated Lowrig
 * whose injected faults make a refresh fail. Both give the policy a clock that reads the member
 * now, so waits of up to 30 seconds pass by adding to it; the test at the shipped waits spends
 * real time instead. Link failures and refresh results arrive from other threads, so tests await
 * them before the next scan.
 */
#include "Await.h"
#include "DeviceProtocol/TolvaneMessages.h"
#include "EditorService/DeviceConnectionPolicy.h"
#include "SimulatedDevice/SimulatedHIDBus.h"
#include "SimulatedDevice/SimulatedLowrigDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Lowrig::LowrigEditorService;
using Unopened = LowrigEditorService::UnopenedDevice;

namespace
{
// The policy over a bus of silent boards, scanned by the test itself: the test's thread is the
// GUI thread and nothing else scans.
class DeviceConnectionPolicyTest : public testing::Test
{
protected:
    DeviceConnectionPolicyTest()
    {
        // Counts the reports, so a test can tell a scan that changed nothing from one that did.
        watch.unopenedDeviceChanged = [this]
        {
            ++unopenedChanges;
        };
        service.addListener(&watch);
    }
    // The listener is declared after the service and is therefore destroyed before it. It has to
    // leave the service's list here, while both still exist.
    ~DeviceConnectionPolicyTest() override
    {
        service.removeListener(&watch);
        service.disconnect();
    }

    Lowrig::ConnectionOptions quick()
    {
        Lowrig::ConnectionOptions options;
        options.readTimeoutMs = 20;
        // Reads now at each call instead of copying it, so time a test adds is seen by the next
        // scan.
        options.clock = [this]
        {
            return now;
        };
        return options;
    }

    // The time the policy's retries see, moved by the test.
    Lowrig::RetryBackoff::Clock::time_point now = Lowrig::RetryBackoff::Clock::now();
    // Declaration order matters from here on: the policy is built from the service, the bus and
    // quick(), so all it refers to must be constructed before it and destroyed after it.
    Simulation::SimulatedHIDBus bus;
    // A settle wait longer than any test: the refresh never reaches the silent boards.
    Lowrig::ServiceConfig config = []
    {
        Lowrig::ServiceConfig c;
        c.settleMs = 600000;
        return c;
    }();
    // Takes the address of config, which therefore stands above it.
    LowrigEditorService service{&config};
    Lowrig::DeviceConnectionPolicy policy{service, bus, quick()};
    LowrigEditorService::Listener watch;
    std::atomic<int> unopenedChanges{0};
};
} // namespace

// Two scans in a row find the device denied but give one report, since the second finds nothing
// new. The scan that opens it gives the second report, back to None, so the count goes from 1 to
// 2.
TEST_F(DeviceConnectionPolicyTest, ADeviceTheUserMayNotOpenIsKnownUntilItOpens)
{
    const auto device = bus.attach(0x04D8, 0x003F, "/dev/hidraw2");
    bus.setOpenDenied(device, true);
    policy.scan();
    policy.scan();
    EXPECT_EQ(service.getUnopenedDevice(), Unopened::AccessDenied);
    EXPECT_EQ(unopenedChanges, 1);
    EXPECT_EQ(policy.getDeviceInUse(), nullptr);
    EXPECT_EQ(service.getState(), LowrigEditorService::NotConnected);

    // The user installed the rule and replugged.
    bus.setOpenDenied(device, false);
    policy.scan();
    EXPECT_EQ(service.getUnopenedDevice(), Unopened::None);
    EXPECT_EQ(unopenedChanges, 2);
    EXPECT_NE(policy.getDeviceInUse(), nullptr);
    EXPECT_EQ(service.getState(), LowrigEditorService::Refreshing);
}

// The device never opens, yet detaching it must clear the report. The two changes are None to
// OpenFailed and OpenFailed to None.
TEST_F(DeviceConnectionPolicyTest, ADeviceThatFailsToOpenForAnotherReasonIsToldApart)
{
    const auto device = bus.attach(0x04D8, 0x003C, "/dev/hidraw5");
    bus.setOpenFails(device, true);
    policy.scan();
    EXPECT_EQ(service.getUnopenedDevice(), Unopened::OpenFailed);
    bus.detach(device);
    policy.scan();
    EXPECT_EQ(service.getUnopenedDevice(), Unopened::None);
    EXPECT_EQ(unopenedChanges, 2);
}

// The first device leaves and the second arrives with no scan in between, so a single scan has to
// close the old handle and open the new one.
TEST_F(DeviceConnectionPolicyTest, AReplugBetweenTwoScansIsTakenInThatScan)
{
    const auto first = bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    policy.scan();
    // Kept for comparison with the later pointer. It must not be dereferenced after the next scan,
    // which closes that device.
    Tolvane::IUSBHIDDevice* used = policy.getDeviceInUse();
    ASSERT_NE(used, nullptr);

    bus.detach(first);
    const auto second = bus.attach(0x04D8, 0x003F, "/dev/hidraw1");
    policy.scan();
    EXPECT_EQ(bus.openHandleCount(first), 0);
    EXPECT_EQ(bus.openHandleCount(second), 1);
    EXPECT_NE(policy.getDeviceInUse(), nullptr);
    EXPECT_NE(policy.getDeviceInUse(), used);
    EXPECT_EQ(service.getState(), LowrigEditorService::Refreshing);
}

// The first scan makes open attempt 1. The scan after the failure closes the handle and leaves a
// retry pending, and the scan one second later makes attempt 2.
TEST_F(DeviceConnectionPolicyTest, ADeviceWhoseReadsFailedIsClosedAndOpenedAgainASecondLater)
{
    const auto device = bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    policy.scan();
    ASSERT_NE(policy.getDeviceInUse(), nullptr);
    bus.setReadFails(device, true);
    // The reads fail on another thread, so the link must be seen as Failed first. A scan made
    // earlier could still find a working link.
    ASSERT_TRUE(awaitCondition([&] { return policy.getLinkState() == Tolvane::Failed; }));
    // Reads work again before the device is reopened, so the new link can reach Connected.
    bus.setReadFails(device, false);

    policy.scan();
    // The clock has not moved since the failure, so this scan closes the device but may not reopen
    // it yet.
    EXPECT_EQ(bus.openHandleCount(device), 0);
    EXPECT_TRUE(service.isRetryPending());
    now += std::chrono::seconds(1);
    policy.scan();
    EXPECT_FALSE(service.isRetryPending());
    EXPECT_EQ(bus.openAttemptCount(device), 2);
    EXPECT_EQ(bus.openHandleCount(device), 1);
    EXPECT_TRUE(awaitCondition([&] { return policy.getLinkState() == Tolvane::Connected; }));
}

TEST_F(DeviceConnectionPolicyTest, ThePathFilterChoosesTheDeviceAndTheManagerStillListsEveryOne)
{
    const auto first = bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    const auto second = bus.attach(0x04D8, 0x003F, "/dev/hidraw1");
    policy.setPathFilter([](const std::string& path) { return path == "/dev/hidraw1"; });
    policy.scan();
    // Zero attempts, not just zero handles: a device the filter turns down is not even tried.
    EXPECT_EQ(bus.openAttemptCount(first), 0);
    EXPECT_EQ(bus.openHandleCount(second), 1);
    ASSERT_NE(policy.getDeviceInUse(), nullptr);
    // The cast is unchecked. It relies on the device in use being a USBDeviceManager::HIDDevice,
    // the type through which the path is read.
    EXPECT_EQ(static_cast<Tolvane::USBDeviceManager::HIDDevice*>(policy.getDeviceInUse())->getPath(),
              "/dev/hidraw1");
    std::vector<std::string> listed;
    for (const auto& device : policy.getDeviceManager().listAttached())
        listed.push_back(device.path);
    // The comparison includes the order, so the filtered device must be listed too, and first.
    EXPECT_EQ(listed, (std::vector<std::string>{"/dev/hidraw0", "/dev/hidraw1"}));
}

// Both devices are opened by one scan, one in use and one waiting. The first close hands over to
// the waiting one without a scan, the second leaves none, and the next scan opens the first device
// for the second time.
TEST_F(DeviceConnectionPolicyTest, ClosingTheDeviceInUseTakesAWaitingOneAndALaterScanOpensItAgain)
{
    const auto first = bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    const auto second = bus.attach(0x04D8, 0x003F, "/dev/hidraw1");
    policy.scan();
    Tolvane::IUSBHIDDevice* used = policy.getDeviceInUse();
    ASSERT_NE(used, nullptr);
    ASSERT_EQ(bus.openHandleCount(second), 1); // waiting

    policy.closeDeviceInUse();
    EXPECT_EQ(bus.openHandleCount(first), 0);
    EXPECT_NE(policy.getDeviceInUse(), nullptr);
    EXPECT_NE(policy.getDeviceInUse(), used);
    EXPECT_EQ(service.getState(), LowrigEditorService::Refreshing);

    policy.closeDeviceInUse();
    EXPECT_EQ(bus.openHandleCount(second), 0);
    EXPECT_EQ(policy.getDeviceInUse(), nullptr);
    EXPECT_EQ(service.getState(), LowrigEditorService::NotConnected);
    // Closing with no device in use is allowed and leaves the state as it was.
    policy.closeDeviceInUse();
    EXPECT_EQ(service.getState(), LowrigEditorService::NotConnected);

    policy.scan();
    EXPECT_EQ(bus.openAttemptCount(first), 2);
    EXPECT_NE(policy.getDeviceInUse(), nullptr);
    EXPECT_EQ(service.getState(), LowrigEditorService::Refreshing);
}

// The waits double from 1000 ms to 16000 ms. The next doubling would give 32000 ms, so the wait is
// held at 30000 ms, and the repeated last entry shows that it stays there.
TEST_F(DeviceConnectionPolicyTest, ADeviceWhoseReadsKeepFailingIsOpenedAgainAfterDoublingWaitsUpTo30Seconds)
{
    const auto device = bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    policy.scan();
    bus.setReadFails(device, true);
    ASSERT_TRUE(awaitCondition([&] { return policy.getLinkState() == Tolvane::Failed; }));
    policy.scan();
    ASSERT_EQ(bus.openHandleCount(device), 0);

    // The opening by the first scan is already attempt 1.
    int attempts = 1;
    for (const int waitMs : {1000, 2000, 4000, 8000, 16000, 30000, 30000})
    {
        // Stops one millisecond short of the wait, where a scan must not open the device; the last
        // millisecond is added below.
        now += std::chrono::milliseconds(waitMs - 1);
        policy.scan();
        EXPECT_EQ(bus.openAttemptCount(device), attempts) << "opened before the wait of " << waitMs << " ms";
        EXPECT_TRUE(service.isRetryPending());
        now += std::chrono::milliseconds(1);
        policy.scan();
        ASSERT_EQ(bus.openAttemptCount(device), ++attempts) << "not opened after " << waitMs << " ms";
        // Reads are still set to fail, so each reopened link fails again. The scan that follows
        // closes it and starts the next wait at the current now, from which the next turn counts.
        ASSERT_TRUE(awaitCondition([&] { return policy.getLinkState() == Tolvane::Failed; }));
        policy.scan();
        ASSERT_EQ(bus.openHandleCount(device), 0);
    }
}

TEST_F(DeviceConnectionPolicyTest, AFailedDeviceThatLeavesAndComesBackIsOpenedAtOnce)
{
    const auto device = bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    policy.scan();
    bus.setReadFails(device, true);
    ASSERT_TRUE(awaitCondition([&] { return policy.getLinkState() == Tolvane::Failed; }));
    policy.scan();
    bus.detach(device);
    policy.scan();
    // The scan that no longer finds the device drops its pending retry.
    EXPECT_FALSE(service.isRetryPending());

    // Same path as before and the clock has not moved, so an opening here shows that the old wait
    // is not carried over to the returning device.
    const auto replugged = bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    policy.scan();
    EXPECT_EQ(bus.openHandleCount(replugged), 1);
    EXPECT_NE(policy.getDeviceInUse(), nullptr);
}

namespace
{
// The policy over a simulated Lowrig that answers, with a settle wait of nothing and a clock the
// test moves.
class DeviceRecoveryTest : public testing::Test
{
protected:
    using Clock = Lowrig::RetryBackoff::Clock;

    DeviceRecoveryTest()
    {
        // States can be reported from the service's worker as well as from a scan, so the list is
        // guarded by a mutex.
        recorder.stateChanged = [this](LowrigEditorService::State state)
        {
            std::lock_guard<std::mutex> lock(statesMutex);
            states.push_back(state);
        };
        service.addListener(&recorder);
    }

    // The recorder still listens while the service disconnects. That is sound because the
    // recorder, the list and the mutex are declared before the service and so outlive it.
    ~DeviceRecoveryTest() override
    {
        service.disconnect();
        service.removeListener(&recorder);
    }

    static Lowrig::ServiceConfig noSettle()
    {
        Lowrig::ServiceConfig c;
        c.settleMs = 0;
        return c;
    }

    Lowrig::ConnectionOptions options()
    {
        Lowrig::ConnectionOptions o;
        o.readTimeoutMs = 20;
        o.protocolTimeouts = {2000, 1000};
        o.clock = [this]
        {
            return now;
        };
        return o;
    }

    // Connected, with the refresh ended in ErrorState by a refused read.
    void connectRefusingTheFirstRead()
    {
        // Injected before the device is attached, so the fault is in place when the refresh sends
        // its first read request. One injected fault spoils one request.
        device.injectFault(Tolvane::READ_REQUEST, Simulation::FaultAction::Nack);
        device.attach(bus);
        policy.scan();
        ASSERT_TRUE(awaitCondition([&] { return service.getState() == LowrigEditorService::ErrorState; }));
    }

    // Whether this scan started a retry. The service enters Refreshing before the call that queues
    // the refresh returns, so the answer does not depend on how far the worker has got.
    bool scanStartsARetry()
    {
        {
            // The lock is released before the scan. The recorder takes the same mutex when a state
            // is reported during the scan, so holding it across the call would deadlock.
            std::lock_guard<std::mutex> lock(statesMutex);
            states.clear();
        }
        policy.scan();
        std::lock_guard<std::mutex> lock(statesMutex);
        return std::find(states.begin(), states.end(), LowrigEditorService::Refreshing) != states.end();
    }

    // Idle alone proves too little, since the service also reports Idle on connecting, before
    // anything is read. The cabinet name must match the device's as well.
    bool readTheDeviceAgain()
    {
        return awaitCondition(
            [&]
            {
                return service.getState() == LowrigEditorService::Idle &&
                       service.getCabinetName(2) == device.cabinetName(2);
            });
    }

    std::mutex statesMutex;
    std::vector<LowrigEditorService::State> states;
    LowrigEditorService::Listener recorder;
    Clock::time_point now = Clock::now();
    Simulation::SimulatedHIDBus bus;
    Simulation::SimulatedLowrigDevice device;
    const Lowrig::ServiceConfig config = noSettle();
    LowrigEditorService service{&config};
    Lowrig::DeviceConnectionPolicy policy{service, bus, options()};
};
} // namespace

TEST_F(DeviceRecoveryTest, ARefusedReadIsClearedAndTheDeviceReadAgainOneSecondLaterWithoutAReplug)
{
    device.setCabinetName(2, "Recovered 2x15");
    connectRefusingTheFirstRead();
    ASSERT_EQ(policy.getLinkState(), Tolvane::Failed);
    // This scan finds the failure and arms the retry, so the one second is counted from the
    // present now.
    policy.scan();
    EXPECT_TRUE(service.isRetryPending());

    // At 999 ms nothing starts; the millisecond added below makes it 1000 and the retry begins.
    now += std::chrono::milliseconds(999);
    EXPECT_FALSE(scanStartsARetry());
    EXPECT_EQ(service.getState(), LowrigEditorService::ErrorState);
    now += std::chrono::milliseconds(1);
    EXPECT_TRUE(scanStartsARetry());
    EXPECT_FALSE(service.isRetryPending());
    ASSERT_TRUE(readTheDeviceAgain());
    EXPECT_EQ(service.getCabinetName(2), "Recovered 2x15");
    EXPECT_EQ(policy.getLinkState(), Tolvane::Connected);
    // Still one open attempt: the device recovered over the handle it already had.
    EXPECT_EQ(bus.openAttemptCount(device.currentDeviceID()), 1);
}

TEST_F(DeviceRecoveryTest, EachFailedRetryDoublesTheWaitUpTo30SecondsAndASuccessStartsOver)
{
    connectRefusingTheFirstRead();
    policy.scan();
    for (const int waitMs : {1000, 2000, 4000, 8000, 16000, 30000, 30000})
    {
        // The previous fault was used up by the previous attempt, so each retry needs a new one to
        // fail.
        device.injectFault(Tolvane::READ_REQUEST, Simulation::FaultAction::Nack);
        now += std::chrono::milliseconds(waitMs - 1);
        EXPECT_FALSE(scanStartsARetry()) << "retried before " << waitMs << " ms";
        now += std::chrono::milliseconds(1);
        ASSERT_TRUE(scanStartsARetry()) << "not retried after " << waitMs << " ms";
        ASSERT_TRUE(awaitCondition([&] { return service.getState() == LowrigEditorService::ErrorState; }));
        // This scan sees the new failure and starts the next, longer wait.
        policy.scan();
    }
    // No fault was injected for this retry, so it succeeds after the full 30 seconds.
    now += std::chrono::seconds(30);
    policy.scan();
    ASSERT_TRUE(readTheDeviceAgain());
    // Lets the policy see the service Idle again before the next failure.
    policy.scan();

    device.injectFault(Tolvane::READ_REQUEST, Simulation::FaultAction::Nack);
    // The test asks for this refresh itself, to fail once more after a success. One second is then
    // enough for the retry, where 30 were needed just before.
    ASSERT_TRUE(service.beginRefreshAll(false).ok);
    ASSERT_TRUE(awaitCondition([&] { return service.getState() == LowrigEditorService::ErrorState; }));
    policy.scan();
    now += std::chrono::seconds(1);
    EXPECT_TRUE(scanStartsARetry());
    EXPECT_TRUE(readTheDeviceAgain());
}

// No options are passed, so the policy runs on its own waits and clock, and the test has to let a
// real second go by.
TEST(DeviceRecoveryAtTheShippedWaits, AGarbledReplyIsRecoveredFromAtTheFirstScanASecondLater)
{
    Simulation::SimulatedHIDBus bus;
    Simulation::SimulatedLowrigDevice device;
    device.setCabinetName(0, "Shipped 1x12");
    device.injectFault(Tolvane::READ_REQUEST, Simulation::FaultAction::GarbagePacket);
    Lowrig::ServiceConfig config;
    config.settleMs = 0;
    LowrigEditorService service(&config);
    Lowrig::DeviceConnectionPolicy policy(service, bus);
    device.attach(bus);

    // Taken before the scan and so before the failure. The time measured can exceed the wait but
    // not fall short of it, which keeps the lower bound valid on a slow machine.
    const auto failedAt = std::chrono::steady_clock::now();
    policy.scan();
    ASSERT_TRUE(awaitCondition([&] { return service.getState() == LowrigEditorService::ErrorState; }));
    // Scanned as often as the editor's timer does.
    const bool recovered = pollUntil(
        [&] {
            return service.getState() == LowrigEditorService::Idle &&
                   service.getCabinetName(0) == "Shipped 1x12";
        },
        std::chrono::seconds(10),
        [&]
        {
            policy.scan();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        });
    EXPECT_TRUE(recovered);
    EXPECT_GE(std::chrono::steady_clock::now() - failedAt, std::chrono::seconds(1));
    // Reading stops while the service, the device and the bus all still exist.
    policy.stopReading();
    service.disconnect();
}

// The board is already gone when its failed link is first scanned, so one scan handles both the
// failure and the departure and leaves no retry pending.
TEST_F(DeviceConnectionPolicyTest, ADeviceWhoseReadsFailedBecauseItLeftIsOpenedAtOnceWhenItComesBack)
{
    const auto device = bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    policy.scan();
    bus.detach(device);
    // Nothing sets reads to fail here; detaching the device is enough to fail the link.
    ASSERT_TRUE(awaitCondition([&] { return policy.getLinkState() == Tolvane::Failed; }));
    policy.scan();
    EXPECT_EQ(policy.getDeviceInUse(), nullptr);
    EXPECT_FALSE(service.isRetryPending());

    const auto back = bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    policy.scan();
    EXPECT_EQ(bus.openHandleCount(back), 1);
    EXPECT_NE(policy.getDeviceInUse(), nullptr);
}
