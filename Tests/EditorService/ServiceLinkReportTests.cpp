/*
 * Checks how the service's first refresh behaves when its transport has not yet reported a link.
 * The wrapper transport keeps the real link state to itself and tells its handler Disconnected
 * until release(), so a test decides when the report comes. The fixture stacks a simulated bus,
 * the device manager, this transport, the protocol and the service, and connect() starts the
 * refresh with a chosen wait. One test releases the report during a long wait and expects success;
 * the other never releases it and expects an error after the wait.
 */
#include "Await.h"
#include "ServiceHarness.h"

#include <gtest/gtest.h>

using namespace ServiceTesting;
using Lowrig::LowrigEditorService;

namespace
{

// A transport whose first link report is held back until the test releases it, as a new
// transport's is until its reader thread has started.
class LateReportingTransport : public Tolvane::IDevicePacketIO, private Tolvane::IDevicePacketIO::IHandler
{
public:
    explicit LateReportingTransport(Tolvane::IUSBHIDDevice* device) : inner(device, 100)
    {
        // Registered in the body, once the members declared after inner exist: a report that
        // arrives at once already needs lock and innerState.
        inner.setHandler(this);
    }
    // Members die in reverse order, lock before inner, so inner must stop reporting here first.
    ~LateReportingTransport() override { inner.setHandler(nullptr); }

    void release()
    {
        // One lock covers the flag and the state: a report racing with release() is either already
        // in innerState and sent from here, or sees released and goes straight on.
        std::lock_guard<std::mutex> guard(lock);
        released = true;
        if (handler != nullptr)
            handler->stateChanged(innerState);
    }

    Tolvane::Result setHandler(Tolvane::IDevicePacketIO::IHandler* newHandler) override
    {
        // The handler is called with the lock held, so it must not call setHandler() from its
        // stateChanged(): the mutex is not recursive.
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
        // Kept even while held back, for release() or a later setHandler() to pass on.
        innerState = state;
        if (released && handler != nullptr)
            handler->stateChanged(state);
    }
    void packetReceived(const uint8_t* data, size_t length) override
    {
        // Packets are not held back; only the link report is.
        std::lock_guard<std::mutex> guard(lock);
        if (handler != nullptr)
            handler->packetReceived(data, length);
    }

    Tolvane::TolvaneUSBPacketIO inner;
    std::mutex lock;
    Tolvane::IDevicePacketIO::IHandler* handler = nullptr;
    unsigned innerState = Tolvane::Disconnected;
    bool released = false;
};

class OpenedDevice : public Tolvane::USBDeviceManager::IHandler
{
public:
    void deviceAdded(Tolvane::IUSBHIDDevice* added) override { device = added; }
    void deviceRemoved(Tolvane::IUSBHIDDevice*) override {}
    Tolvane::IUSBHIDDevice* device = nullptr;
};

} // namespace

// A device behind a transport whose first link report waits for release(), and a service whose
// refresh waits up to linkReportWaitMs for it.
class ServiceLinkReport : public testing::Test
{
protected:
    void SetUp() override
    {
        simulated.attach(bus);
        manager.scan();
        ASSERT_NE(opened.device, nullptr);
        transport = std::make_unique<LateReportingTransport>(opened.device);
        protocol = std::make_unique<Tolvane::TolvaneProtocol>(transport.get(), 2,
                                                              shortTimings().connection.protocolTimeouts);
    }
    void TearDown() override
    {
        // Still null if SetUp() failed, since TearDown() runs all the same.
        if (service)
        {
            service->disconnect();
            service->removeListener(&record.listener);
        }
    }

    void connect(int linkReportWaitMs)
    {
        Lowrig::ServiceConfig config = shortTimings().service;
        config.settleMs = 0;
        config.linkReportWaitMs = linkReportWaitMs;
        service = std::make_unique<LowrigEditorService>(&config);
        service->addListener(&record.listener);
        refresh = service->connect(protocol.get());
        ASSERT_TRUE(refresh.ok);
    }

    // Declaration order matters: destruction runs backwards, so the service goes before the
    // record, protocol and transport it was given pointers to.
    Simulation::SimulatedHIDBus bus;
    Simulation::SimulatedLowrigDevice simulated;
    OpenedDevice opened;
    Tolvane::USBDeviceManager manager{&opened, {0x003F04D8, 0x003C04D8}, bus};
    std::unique_ptr<LateReportingTransport> transport;
    std::unique_ptr<Tolvane::TolvaneProtocol> protocol;
    ListenerRecord record;
    std::unique_ptr<LowrigEditorService> service;
    LowrigEditorService::TaskTicket refresh{Tolvane::Result::success};
};

TEST_F(ServiceLinkReport, ARefreshThatStartsBeforeTheLinkIsReportedWaitsForTheReport)
{
    connect(20000);
    ASSERT_TRUE(awaitCondition([&] { return record.heard(LowrigEditorService::Refreshing); }));
    // That the refresh does wait, rather than just happen to start late, is the next test's.
    transport->release();

    ASSERT_TRUE(
        awaitCondition([&] { return record.endOf(refresh.task).has_value(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(record.endOf(refresh.task)->result.ok);
    EXPECT_FALSE(record.heard(LowrigEditorService::ErrorState)) << service->getErrorMessage();
}

TEST_F(ServiceLinkReport, ARefreshWaitsTheConfiguredTimeForALinkThatIsNeverReported)
{
    constexpr int waitMs = 300;
    // Taken before connect(), so the measured time covers the whole wait.
    const auto start = std::chrono::steady_clock::now();
    connect(waitMs);
    ASSERT_TRUE(awaitCondition([&] { return record.heard(LowrigEditorService::ErrorState); }));
    // A lower bound only: a refresh that did not wait would have failed at once.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(waitMs));
    EXPECT_EQ(service->getErrorMessage(), "Failed to connect (1)");
}
