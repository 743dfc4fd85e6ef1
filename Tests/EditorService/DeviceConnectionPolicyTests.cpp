#include "Await.h"
#include "EditorService/DeviceConnectionPolicy.h"
#include "SimulatedDevice/SimulatedHidBus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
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
        watch.unopenedDeviceChanged = [this]
        {
            ++unopenedChanges;
        };
        service.addListener(&watch);
    }
    ~DeviceConnectionPolicyTest() override
    {
        service.removeListener(&watch);
        service.disconnect();
    }

    static Lowrig::ConnectionOptions quick()
    {
        Lowrig::ConnectionOptions options;
        options.readTimeoutMs = 20;
        return options;
    }

    Simulation::SimulatedHidBus bus;
    // A settle wait longer than any test: the refresh never reaches the silent boards.
    Lowrig::ServiceConfig config = []
    {
        Lowrig::ServiceConfig c;
        c.settleMs = 600000;
        return c;
    }();
    LowrigEditorService service{&config};
    Lowrig::DeviceConnectionPolicy policy{service, bus, quick()};
    LowrigEditorService::Listener watch;
    std::atomic<int> unopenedChanges{0};
};
} // namespace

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

TEST_F(DeviceConnectionPolicyTest, AReplugBetweenTwoScansIsTakenInThatScan)
{
    const auto first = bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    policy.scan();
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

TEST_F(DeviceConnectionPolicyTest, ADeviceWhoseReadsFailedIsClosedAndOpenedAgain)
{
    const auto device = bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    policy.scan();
    ASSERT_NE(policy.getDeviceInUse(), nullptr);
    bus.setReadFails(device, true);
    ASSERT_TRUE(awaitCondition([&] { return policy.getLinkState() == Tolvane::Failed; }));
    bus.setReadFails(device, false);

    policy.scan();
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
    EXPECT_EQ(bus.openAttemptCount(first), 0);
    EXPECT_EQ(bus.openHandleCount(second), 1);
    ASSERT_NE(policy.getDeviceInUse(), nullptr);
    EXPECT_EQ(static_cast<Tolvane::USBDeviceManager::HIDDevice*>(policy.getDeviceInUse())->getPath(),
              "/dev/hidraw1");
    std::vector<std::string> listed;
    for (const auto& device : policy.getDeviceManager().listAttached())
        listed.push_back(device.path);
    EXPECT_EQ(listed, (std::vector<std::string>{"/dev/hidraw0", "/dev/hidraw1"}));
}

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
    policy.closeDeviceInUse();
    EXPECT_EQ(service.getState(), LowrigEditorService::NotConnected);

    policy.scan();
    EXPECT_EQ(bus.openAttemptCount(first), 2);
    EXPECT_NE(policy.getDeviceInUse(), nullptr);
    EXPECT_EQ(service.getState(), LowrigEditorService::Refreshing);
}
