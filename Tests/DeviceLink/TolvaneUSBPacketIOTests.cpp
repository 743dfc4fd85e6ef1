/*
 * Tests TolvaneUSBPacketIO, which carries packets of up to 64 bytes over a HID device, against a
 * simulated bus. The fixture attaches a device and lets the real device manager open it; each test
 * then builds a transport on that device. Sending runs on the calling thread and is checked
 * through the reports the bus has recorded. Receiving runs on the transport's reader thread, which
 * calls the handler with packets and link states, so tests wait on a condition before they look.
 * Destroying or stopping the transport ends the reader, after which the recorded lists no longer
 * change.
 */
#include "DeviceLink/TolvaneUSBPacketIO.h"
#include "DeviceLink/USBDeviceManager.h"
#include "SimulatedDevice/SimulatedHIDBus.h"

#include "Await.h"
#include "RecordedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Tolvane;
using Simulation::DeviceID;

namespace
{
// Without a wake request the reader notices a stop only when its read returns, so a short timeout
// keeps the tests quick.
constexpr int shortReadTimeoutMs = 20;

// Records link states and packets; called on the transport's reader thread.
class RecordingLinkHandler : public IDevicePacketIO::IHandler
{
public:
    void stateChanged(unsigned state) override { states.add(state); }
    // Copies the bytes, so the record does not depend on the reader's buffer after the call.
    void packetReceived(const uint8_t* data, size_t length) override { packets.add({data, data + length}); }

    std::vector<unsigned> statesSoFar() const { return states.all(); }
    std::vector<std::vector<uint8_t>> packetsSoFar() const { return packets.all(); }
    bool heard(unsigned state) const { return states.contains(state); }

private:
    RecordedList<unsigned> states;
    RecordedList<std::vector<uint8_t>> packets;
};

// Remembers the first device the manager opens and ignores later ones; it never closes it.
class KeepFirstDevice : public USBDeviceManager::IHandler
{
public:
    void deviceAdded(IUSBHIDDevice* added) override
    {
        if (device == nullptr)
            device = added;
    }
    void deviceRemoved(IUSBHIDDevice*) override {}
    IUSBHIDDevice* device = nullptr;
};

// Passes reads through to a real device and notes when the reader has come back for another read
// after one that returned a report, that is, when that report has been handled.
class ReadWatcher : public IUSBHIDDevice
{
public:
    explicit ReadWatcher(IUSBHIDDevice& watched) : device(watched) {}
    int read(uint8_t* buffer, unsigned length, int timeoutMs) override
    {
        // The call is counted before it blocks. If call 1 returns a report, lastReportCall becomes
        // 1; when the reader starts call 2, reads is 2 and readAgainAfterAPacket turns true. That
        // second call can only start once the report from the first has been handled.
        const int call = ++reads;
        const int result = device.read(buffer, length, timeoutMs);
        // A timeout or an error gives no positive length and does not count as a report.
        if (result > 0)
            lastReportCall = call;
        return result;
    }
    int write(const uint8_t* data, unsigned length) override { return device.write(data, length); }
    void close() override { device.close(); }
    uint16_t getVendorID() override { return device.getVendorID(); }
    uint16_t getProductID() override { return device.getProductID(); }

    bool readAgainAfterAPacket() const { return lastReportCall > 0 && reads > lastReportCall; }

private:
    IUSBHIDDevice& device;
    // Atomic because the reader thread writes these while the test thread polls them.
    std::atomic<int> reads{0};
    std::atomic<int> lastReportCall{0};
};

// Answers every output report with its packet bytes.
class EchoSide : public Simulation::IDeviceSide
{
public:
    void outputReport(Simulation::SimulatedHIDBus& bus, DeviceID id, const uint8_t* report,
                      size_t length) override
    {
        // Skips the report ID in byte 0. The length is at least 1, since even an empty packet is
        // written with its ID.
        bus.queueInputReport(id, report + 1, length - 1);
    }
};

// A Lowrig device on the simulated bus, opened by the real device manager.
class PacketIOTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The side must be chosen before this point, which is why EchoingPacketIOTest sets it in
        // its constructor: that runs before SetUp. Attaching must also come before the scan that
        // finds the device.
        deviceId = bus.attach(0x04D8, 0x003F, "/dev/hidraw0", side);
        manager.scan();
        ASSERT_NE(opened.device, nullptr);
    }

    // Pass false to set the handler later, when it needs the transport's address first. The
    // handler is a member of the fixture and so outlives a transport held by a test body.
    std::unique_ptr<TolvaneUSBPacketIO> makeTransport(bool withHandler = true)
    {
        auto transport = std::make_unique<TolvaneUSBPacketIO>(opened.device, shortReadTimeoutMs);
        if (withHandler)
            transport->setHandler(&handler);
        return transport;
    }

    std::shared_ptr<Simulation::IDeviceSide> side;
    Simulation::SimulatedHIDBus bus;
    KeepFirstDevice opened;
    // Declared after the bus and the handler it refers to, so that it is destroyed before them.
    USBDeviceManager manager{&opened, {0x003F04D8, 0x003C04D8}, bus};
    DeviceID deviceId = 0;
    RecordingLinkHandler handler;
};

class EchoingPacketIOTest : public PacketIOTest
{
protected:
    EchoingPacketIOTest() { side = std::make_shared<EchoSide>(); }
};

// Bytes 1, 2, 3 and so on, so that a shifted or cut packet is noticed; a shorter result is always
// the beginning of a longer one.
std::vector<uint8_t> countingBytes(size_t length)
{
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(i + 1);
    return bytes;
}
} // namespace

TEST_F(PacketIOTest, WritesEachPacketAsOneReportBehindReportIDZero)
{
    auto transport = makeTransport();
    // Covers both ends of the allowed range: 0 bytes give a report of just the ID, and 64 bytes
    // give one of 65.
    for (size_t length : {0u, 1u, 63u, 64u})
    {
        const std::vector<uint8_t> packet = countingBytes(length);
        EXPECT_TRUE(transport->sendPacket(packet.data(), packet.size()).ok) << length;
        const auto reports = bus.writtenReports(deviceId);
        ASSERT_FALSE(reports.empty());
        ASSERT_EQ(reports.back().size(), length + 1) << length;
        EXPECT_EQ(reports.back()[0], 0);
        EXPECT_TRUE(std::equal(packet.begin(), packet.end(), reports.back().begin() + 1)) << length;
    }
}

TEST_F(PacketIOTest, RefusesAPacketOverSixtyFourBytesWithoutWriting)
{
    auto transport = makeTransport();
    const std::vector<uint8_t> packet = countingBytes(65);
    const Result result = transport->sendPacket(packet.data(), packet.size());
    EXPECT_FALSE(result.ok);
    EXPECT_STREQ(result.message, "Packet too large");
    EXPECT_TRUE(bus.writtenReports(deviceId).empty());
}

TEST_F(PacketIOTest, AWriteOneByteShortIsIncomplete)
{
    auto transport = makeTransport();
    // 64 bytes of packet make a report of 65, of which the bus now accepts one less.
    bus.setWriteShortBy(deviceId, 1);
    const std::vector<uint8_t> packet = countingBytes(64);
    const Result result = transport->sendPacket(packet.data(), packet.size());
    EXPECT_FALSE(result.ok);
    EXPECT_STREQ(result.message, "hid_write incomplete");
    // An empty packet still has its ID byte to lose, so it fails too.
    EXPECT_FALSE(transport->sendPacket(packet.data(), 0).ok);
    // A short write must not break the transport for good: the next full write succeeds.
    bus.setWriteShortBy(deviceId, 0);
    EXPECT_TRUE(transport->sendPacket(packet.data(), packet.size()).ok);
}

TEST_F(PacketIOTest, AWriteToAnUnpluggedDeviceFailsNamingTheError)
{
    auto transport = makeTransport();
    bus.detach(deviceId);
    const uint8_t packet[] = {1, 2};
    testing::internal::CaptureStdout();
    const Result result = transport->sendPacket(packet, sizeof(packet));
    // Destroyed before the capture ends, so that output from the reader thread is captured too.
    transport.reset();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(result.ok);
    // The message keeps its placeholder; the number itself appears in the log.
    EXPECT_STREQ(result.message, "hid_write failed with %d");
    EXPECT_NE(log.find("hid_write failed with -1\n"), std::string::npos) << log;
}

TEST_F(PacketIOTest, DeliversEveryInputReportWithTheBytesRead)
{
    auto transport = makeTransport();
    const std::vector<uint8_t> short_ = countingBytes(5);
    const std::vector<uint8_t> full = countingBytes(64);
    const std::vector<uint8_t> overlong = countingBytes(80);
    bus.queueInputReport(deviceId, short_.data(), short_.size());
    bus.queueInputReport(deviceId, full.data(), full.size());
    bus.queueInputReport(deviceId, overlong.data(), overlong.size());

    ASSERT_TRUE(awaitCondition([&] { return handler.packetsSoFar().size() == 3; }));
    const auto packets = handler.packetsSoFar();
    EXPECT_EQ(packets[0], short_);
    EXPECT_EQ(packets[1], full);
    // The 80-byte report arrives cut to 64 bytes, and the first 64 of 80 counting bytes equal the
    // full packet.
    EXPECT_EQ(packets[2], full);
}

TEST_F(PacketIOTest, WithoutAHandlerPacketsAreDroppedAndSetHandlerReportsTheStoredState)
{
    // With no handler there is nothing else to show that the packet was dealt with. Declared
    // before the transport, which reads through it until destroyed.
    ReadWatcher watched(*opened.device);
    auto transport = std::make_unique<TolvaneUSBPacketIO>(&watched, shortReadTimeoutMs);
    const std::vector<uint8_t> dropped = countingBytes(3);
    bus.queueInputReport(deviceId, dropped.data(), dropped.size());
    // Without this wait the handler could be set before the packet is read, and it would then
    // receive it.
    ASSERT_TRUE(awaitCondition([&] { return watched.readAgainAfterAPacket(); }));

    transport->setHandler(&handler);
    // The state is reported from within setHandler, so no wait is needed.
    EXPECT_EQ(handler.statesSoFar(), std::vector<unsigned>{Connected});
    const std::vector<uint8_t> later = countingBytes(7);
    bus.queueInputReport(deviceId, later.data(), later.size());
    ASSERT_TRUE(awaitCondition([&] { return !handler.packetsSoFar().empty(); }));
    // Ends the reader first, so a late delivery of the dropped packet could not slip past the
    // comparison.
    transport.reset();
    EXPECT_EQ(handler.packetsSoFar(), std::vector<std::vector<uint8_t>>{later});
}

TEST_F(PacketIOTest, SettingNoHandlerStopsAllCallbacks)
{
    ReadWatcher watched(*opened.device);
    auto transport = std::make_unique<TolvaneUSBPacketIO>(&watched, shortReadTimeoutMs);
    transport->setHandler(&handler);
    transport->setHandler(nullptr);
    // Counted after the handler is removed, since setting it may already have reported a state.
    const size_t statesBefore = handler.statesSoFar().size();
    const std::vector<uint8_t> packet = countingBytes(4);
    bus.queueInputReport(deviceId, packet.data(), packet.size());
    // The reader has handled the packet once it reads again; its Disconnected report comes in reset.
    ASSERT_TRUE(awaitCondition([&] { return watched.readAgainAfterAPacket(); }));
    transport.reset();
    EXPECT_TRUE(handler.packetsSoFar().empty());
    EXPECT_EQ(handler.statesSoFar().size(), statesBefore);
}

TEST_F(PacketIOTest, DestroyingAWorkingTransportReportsDisconnectedBeforeItReturns)
{
    auto transport = makeTransport();
    ASSERT_TRUE(awaitCondition([&] { return handler.heard(Connected); }));
    transport.reset();
    const auto states = handler.statesSoFar();
    ASSERT_FALSE(states.empty());
    // No wait is needed after the reset: the last callback must have come before the destructor
    // returned.
    EXPECT_EQ(states.back(), Disconnected);
    EXPECT_EQ(std::count(states.begin(), states.end(), Connected), 1);
    EXPECT_EQ(std::count(states.begin(), states.end(), Failed), 0);
}

TEST_F(PacketIOTest, AReadErrorReportsFailedExactlyOnceAndNeverDisconnected)
{
    enum class Fault
    {
        ReadFails,
        Unplugged
    };
    // The order matters: a failing read can be switched off again for the next round, while
    // unplugging removes the device and so must come last.
    for (Fault fault : {Fault::ReadFails, Fault::Unplugged})
    {
        RecordingLinkHandler faultHandler;
        // The shipped read timeout: the reader must end on the error, not on a timeout.
        auto transport = std::make_unique<TolvaneUSBPacketIO>(opened.device);
        transport->setHandler(&faultHandler);
        ASSERT_TRUE(awaitCondition([&] { return faultHandler.heard(Connected); }));
        if (fault == Fault::ReadFails)
            bus.setReadFails(deviceId, true);
        else
            bus.detach(deviceId);

        ASSERT_TRUE(awaitCondition([&] { return faultHandler.heard(Failed); }));
        transport.reset();
        const auto states = faultHandler.statesSoFar();
        EXPECT_EQ(std::count(states.begin(), states.end(), Failed), 1);
        // The transport is already destroyed here, so a Disconnected sent on the way out would be
        // the last state instead.
        EXPECT_EQ(states.back(), Failed);
        EXPECT_EQ(std::count(states.begin(), states.end(), Connected), 1);
        if (fault == Fault::ReadFails)
            bus.setReadFails(deviceId, false);
    }
}

TEST_F(PacketIOTest, ResetDoesNothingAndSucceeds)
{
    auto transport = makeTransport();
    // This is the transport's own reset, reached through the arrow, and not the unique_ptr's,
    // which would destroy it.
    EXPECT_TRUE(transport->reset().ok);
    EXPECT_TRUE(bus.writtenReports(deviceId).empty());
}

TEST_F(EchoingPacketIOTest, SendsFromSeveralThreadsWhileReceiving)
{
    constexpr int packetsPerThread = 200;
    auto transport = makeTransport();
    auto sender = [&](uint8_t tag)
    {
        for (int i = 0; i < packetsPerThread; ++i)
        {
            // The tag names the thread and the second byte counts its packets; 200 packets fit in
            // one byte without wrapping.
            const uint8_t packet[] = {tag, static_cast<uint8_t>(i)};
            EXPECT_TRUE(transport->sendPacket(packet, sizeof(packet)).ok);
        }
    };
    std::thread first(sender, uint8_t{1});
    std::thread second(sender, uint8_t{2});
    first.join();
    second.join();

    ASSERT_TRUE(awaitCondition([&] { return handler.packetsSoFar().size() == 2 * packetsPerThread; }));
    // Holds the next expected count per tag; index 0 is unused. Packets of the two threads may
    // mix, but those of each thread must arrive in the order sent.
    std::vector<int> next(3, 0);
    for (const auto& packet : handler.packetsSoFar())
    {
        ASSERT_EQ(packet.size(), 2u);
        EXPECT_EQ(packet[1], next[packet[0]]++);
    }
}

TEST_F(EchoingPacketIOTest, StopSendsTheWakeRequestWhoseAnswerEndsTheWaitingReadAndIsDropped)
{
    // A read that would wait a minute: only the device's answer ends it.
    const std::vector<uint8_t> wake = {0xB4, 0};
    auto transport = std::make_unique<TolvaneUSBPacketIO>(opened.device, 60000, wake);
    transport->setHandler(&handler);
    ASSERT_TRUE(awaitCondition([&] { return handler.heard(Connected); }));

    auto stopped = std::async(std::launch::async, [&] { transport->stop(); });
    // 20 seconds is far below the read timeout of 60, so finishing in time proves that the answer
    // ended the read.
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const auto reports = bus.writtenReports(deviceId);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (std::vector<uint8_t>{0, 0xB4, 0}));
    // The echo of the wake request reached the reader but must not be passed on as a packet.
    EXPECT_TRUE(handler.packetsSoFar().empty());
    EXPECT_EQ(handler.statesSoFar().back(), Disconnected);

    // Destroying a transport that is already stopped must not send a second wake request.
    transport.reset();
    EXPECT_EQ(bus.writtenReports(deviceId).size(), 1u);
}

TEST_F(EchoingPacketIOTest, WithoutAWakeRequestStopSendsNothing)
{
    auto transport = makeTransport();
    ASSERT_TRUE(awaitCondition([&] { return handler.heard(Connected); }));
    // Here only the 20 ms read timeout lets the reader finish.
    transport->stop();
    EXPECT_TRUE(bus.writtenReports(deviceId).empty());
    EXPECT_EQ(handler.statesSoFar().back(), Disconnected);
}

TEST_F(EchoingPacketIOTest, AHandlerMaySendFromInsideItsPacketCallback)
{
    // Answers each echoed packet once, from the reader thread, as a read transfer's steps are.
    class Answering : public IDevicePacketIO::IHandler
    {
    public:
        void stateChanged(unsigned) override {}
        void packetReceived(const uint8_t* data, size_t length) override
        {
            packets.add({data, data + length});
            // Only a packet that begins with 1 is answered. The answer 2 is echoed as well, and
            // answering that too would never end.
            if (length > 0 && data[0] == 1)
            {
                const uint8_t answer[] = {2};
                sent = transport->sendPacket(answer, sizeof(answer)).ok;
            }
        }
        TolvaneUSBPacketIO* transport = nullptr;
        std::atomic<bool> sent{false};
        RecordedList<std::vector<uint8_t>> packets;
    } answering;
    auto transport = makeTransport(false);
    // Set before the handler is installed, because the reader thread may use the pointer as soon
    // as it can call the handler.
    answering.transport = transport.get();
    transport->setHandler(&answering);
    const uint8_t first[] = {1};
    ASSERT_TRUE(transport->sendPacket(first, sizeof(first)).ok);
    ASSERT_TRUE(awaitCondition([&] { return answering.packets.all().size() == 2; }));
    // The second packet can be recorded only after the first callback has returned, so sent has
    // its value by now.
    EXPECT_TRUE(answering.sent);
    EXPECT_EQ(answering.packets.all()[1], std::vector<uint8_t>{2});
    transport->setHandler(nullptr);
}
