#include "Await.h"
#include "ServiceHarness.h"

#include <gtest/gtest.h>

using namespace ServiceTesting;
using Lowrig::LowrigEditorService;

namespace
{

// A transport whose first link report is held back until the test releases it, as a new
// transport's is until its reader thread has started.
class LateReportingTransport : public Tolvane::IDevicePacketIO, private Tolvane::IDevicePacketIO::Handler
{
public:
    explicit LateReportingTransport(Tolvane::IUSBHIDDevice* device) : inner(device, 100)
    {
        inner.setHandler(this);
    }
    ~LateReportingTransport() override { inner.setHandler(nullptr); }

    void release()
    {
        std::lock_guard<std::mutex> guard(lock);
        released = true;
        if (handler != nullptr)
            handler->stateChanged(innerState);
    }

    Tolvane::Result setHandler(Tolvane::IDevicePacketIO::Handler* newHandler) override
    {
        std::lock_guard<std::mutex> guard(lock);
        handler = newHandler;
        if (handler != nullptr)
            handler->stateChanged(released ? innerState : Tolvane::Disconnected);
        return Tolvane::Result::success;
    }
    Tolvane::Result sendPacket(const uint8_t* data, size_t length) override
    {
        return inner.sendPacket(data, length);
    }
    Tolvane::Result reset() override { return inner.reset(); }

private:
    void stateChanged(unsigned state) override
    {
        std::lock_guard<std::mutex> guard(lock);
        innerState = state;
        if (released && handler != nullptr)
            handler->stateChanged(state);
    }
    void packetReceived(const uint8_t* data, size_t length) override
    {
        std::lock_guard<std::mutex> guard(lock);
        if (handler != nullptr)
            handler->packetReceived(data, length);
    }

    Tolvane::TolvaneUSBPacketIO inner;
    std::mutex lock;
    Tolvane::IDevicePacketIO::Handler* handler = nullptr;
    unsigned innerState = Tolvane::Disconnected;
    bool released = false;
};

class OpenedDevice : public Tolvane::USBDeviceManager::Handler
{
public:
    void deviceAdded(Tolvane::IUSBHIDDevice* added) override { device = added; }
    void deviceRemoved(Tolvane::IUSBHIDDevice*) override {}
    Tolvane::IUSBHIDDevice* device = nullptr;
};

} // namespace

TEST(ServiceLinkReport, ARefreshThatStartsBeforeTheLinkIsReportedWaitsForTheReport)
{
    Simulation::SimulatedHidBus bus;
    Simulation::SimulatedLowrigDevice simulated;
    simulated.attach(bus);
    OpenedDevice opened;
    Tolvane::USBDeviceManager manager{&opened, {0x003F04D8, 0x003C04D8}, bus};
    manager.scan();
    ASSERT_NE(opened.device, nullptr);

    LateReportingTransport transport{opened.device};
    Tolvane::TolvaneProtocol protocol{&transport, 2, shortProtocolTimeouts()};
    Lowrig::ServiceConfig config = shortServiceConfig();
    config.settleMs = 0;
    config.linkReportWaitMs = 20000;
    LowrigEditorService service{&config};
    ListenerRecord record;
    service.addListener(&record.listener);

    ASSERT_TRUE(service.connect(&protocol).ok);
    ASSERT_TRUE(awaitCondition([&] { return record.heard(LowrigEditorService::Refreshing); }));
    // That the refresh does wait, rather than just happen to start late, is the next test's.
    transport.release();

    ASSERT_TRUE(awaitCondition([&] { return record.dataRefreshedCount() > 0; }, std::chrono::seconds(20)));
    EXPECT_FALSE(record.heard(LowrigEditorService::ErrorState)) << service.getErrorMessage();
    service.disconnect();
    service.removeListener(&record.listener);
}

TEST(ServiceLinkReport, ARefreshWaitsTheConfiguredTimeForALinkThatIsNeverReported)
{
    Simulation::SimulatedHidBus bus;
    Simulation::SimulatedLowrigDevice simulated;
    simulated.attach(bus);
    OpenedDevice opened;
    Tolvane::USBDeviceManager manager{&opened, {0x003F04D8, 0x003C04D8}, bus};
    manager.scan();
    ASSERT_NE(opened.device, nullptr);

    LateReportingTransport transport{opened.device};
    Tolvane::TolvaneProtocol protocol{&transport, 2, shortProtocolTimeouts()};
    Lowrig::ServiceConfig config = shortServiceConfig();
    config.settleMs = 0;
    config.linkReportWaitMs = 300;
    LowrigEditorService service{&config};
    ListenerRecord record;
    service.addListener(&record.listener);

    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(service.connect(&protocol).ok);
    ASSERT_TRUE(awaitCondition([&] { return record.heard(LowrigEditorService::ErrorState); }));
    // A lower bound only: a refresh that did not wait would have failed at once.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(config.linkReportWaitMs));
    EXPECT_EQ(service.getErrorMessage(), "Failed to connect (1)");
    service.disconnect();
    service.removeListener(&record.listener);
}
