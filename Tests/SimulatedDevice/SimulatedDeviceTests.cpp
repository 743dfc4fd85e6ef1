#include "Await.h"
#include "DeviceData/ByteOrder.h"
#include "DeviceData/TolvaneData.h"
#include "DeviceProtocol/FirmwareGuard.h"
#include "DeviceProtocol/TolvaneMessages.h"
#include "SimulatedDevice/DeviceFirmwareFormat.h"
#include "SimulatedDevice/SimulatedHidBus.h"
#include "SimulatedDevice/SimulatedLowrigDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Tolvane;
using Simulation::SimulatedLowrigDevice;

namespace
{
// The host's side written by hand, to reach the device with messages the protocol never sends.
class RawHost
{
public:
    explicit RawHost(Simulation::SimulatedLowrigConfig config = {}) : device(config)
    {
        device.attach(bus);
        handle = bus.openPath(device.currentPath().c_str());
    }
    ~RawHost() { bus.close(handle); }

    // Sends one message and returns the reply (or nothing when none comes within timeoutMs).
    std::vector<uint8_t> exchange(const std::vector<uint8_t>& message, int timeoutMs = 1000)
    {
        send(message);
        return receive(timeoutMs);
    }

    void send(const std::vector<uint8_t>& message)
    {
        std::vector<uint8_t> report{0};
        report.insert(report.end(), message.begin(), message.end());
        bus.write(handle, report.data(), report.size());
    }

    std::vector<uint8_t> receive(int timeoutMs)
    {
        uint8_t buffer[64];
        const int length = bus.readTimeout(handle, buffer, sizeof(buffer), timeoutMs);
        return length > 0 ? std::vector<uint8_t>(buffer, buffer + length) : std::vector<uint8_t>{};
    }

    // Writes a whole block and returns the reply to its end message.
    uint8_t writeBlock(uint8_t type, uint16_t index, const std::vector<uint8_t>& bytes, uint16_t words,
                       uint16_t checksum)
    {
        exchange({TRANSFER_START, 0});
        for (size_t offset = 0; offset < bytes.size(); offset += 62)
        {
            const size_t chunk = std::min<size_t>(62, bytes.size() - offset);
            std::vector<uint8_t> message{TRANSFER_DATA, static_cast<uint8_t>(chunk)};
            message.insert(message.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                           bytes.begin() + static_cast<std::ptrdiff_t>(offset + chunk));
            exchange(message);
        }
        std::vector<uint8_t> end{TRANSFER_END, 7, type, 0, 0, 0, 0, 0, 0};
        writeUInt16LE(end.data() + 3, index);
        writeUInt16LE(end.data() + 5, words);
        writeUInt16LE(end.data() + 7, checksum);
        return exchange(end).at(0);
    }

    Simulation::SimulatedHidBus bus;
    SimulatedLowrigDevice device;
    hid_device* handle = nullptr;
};

std::vector<uint8_t> encodedGlobals(const TolvaneData::GlobalsMap& map)
{
    std::vector<uint8_t> block(TolvaneData::globalsBlockSize);
    TolvaneData::encodeGlobals(map, block.data());
    return block;
}
} // namespace

TEST(SimulatedDevice, RepliesArePaddedTo64ByteReports)
{
    RawHost host;
    const auto reply = host.exchange({PING, 0});
    ASSERT_EQ(reply.size(), 64u);
    EXPECT_EQ(reply[0], ACK);
    EXPECT_EQ(reply[1], 0);
}

TEST(SimulatedDevice, MessagesOutOfSequenceAreRefused)
{
    RawHost host;
    for (const auto& message : std::vector<std::vector<uint8_t>>{{ACK, 0},
                                                                 {TRANSFER_DATA, 1, 9},
                                                                 {TRANSFER_END, 7, 1, 0, 0, 0, 1, 0, 0},
                                                                 {FIRMWARE_DATA, 1, 0},
                                                                 {0x42, 0}})
        EXPECT_EQ(host.exchange(message).at(0), NACK) << int(message[0]);
}

TEST(SimulatedDevice, UnknownBlockOrSlotIsRefusedAtTheReadRequest)
{
    RawHost host;
    EXPECT_EQ(host.exchange({READ_REQUEST, 5, 10, 3, 0, 0, 0}).at(0), NACK);
    EXPECT_EQ(host.exchange({READ_REQUEST, 5, 1, 1, 0, 0, 0}).at(0), NACK);
    EXPECT_EQ(host.exchange({READ_REQUEST, 5, 2, 0, 0, 0, 0}).at(0), NACK);
    EXPECT_EQ(host.exchange({READ_REQUEST, 5, 9, 2, 0, 0, 0}).at(0), TRANSFER_START);
}

TEST(SimulatedDevice, WriteIsStoredOnlyWithMatchingWordsChecksumAndBlock)
{
    RawHost host;
    const TolvaneData::GlobalsMap original = host.device.globals();
    const auto block = encodedGlobals({{512, bitsFromFloat(0.1f)}});
    const uint16_t checksum = TolvaneData::bsdChecksum(block.data(), block.size());

    EXPECT_EQ(host.writeBlock(1, 0, block, 256, static_cast<uint16_t>(checksum + 1)), NACK);
    EXPECT_EQ(host.writeBlock(1, 0, block, 255, checksum), NACK);
    EXPECT_EQ(host.writeBlock(1, 1, block, 256, checksum), NACK);
    EXPECT_EQ(host.writeBlock(10, 0, block, 256, checksum), NACK);
    EXPECT_EQ(host.device.globals(), original);

    EXPECT_EQ(host.writeBlock(1, 0, block, 256, checksum), ACK);
    EXPECT_EQ(host.device.globals(), (TolvaneData::GlobalsMap{{512, bitsFromFloat(0.1f)}}));
}

TEST(SimulatedDevice, FirmwareStartNeedsTheGuardAndDspZero)
{
    RawHost host;
    std::vector<uint8_t> start{FIRMWARE_START, 5, 0};
    start.insert(start.end(), firmwareGuard.begin(), firmwareGuard.end());
    auto wrongGuard = start;
    wrongGuard[6] ^= 1;
    auto wrongDsp = start;
    wrongDsp[2] = 1;
    EXPECT_EQ(host.exchange(wrongGuard).at(0), NACK);
    EXPECT_EQ(host.exchange(wrongDsp).at(0), NACK);
    EXPECT_EQ(host.exchange(start).at(0), ACK);
}

TEST(SimulatedDevice, ControlTurnedOnTheDeviceIsReportedAndStored)
{
    RawHost host;
    host.device.sendParameterChanged(513, 3.0f);
    const auto message = host.receive(1000);
    ASSERT_GE(message.size(), 10u);
    EXPECT_EQ(message[0], PARAMETER_CHANGED);
    EXPECT_EQ(message[1], 8);
    EXPECT_EQ(readUInt16LE(message.data() + 2), 513);
    EXPECT_EQ(readFloatLE(message.data() + 6), 3.0f);
    EXPECT_EQ(floatFromBits(host.device.globals().at(513)), 3.0f);
}

TEST(SimulatedDevice, ReplyLatencyHoldsTheReplyBack)
{
    Simulation::SimulatedLowrigConfig config;
    config.replyLatencyMs = 100;
    RawHost host(config);
    host.send({PING, 0});
    EXPECT_TRUE(host.receive(0).empty());
    EXPECT_EQ(host.receive(5000).at(0), ACK);
}

TEST(SimulatedDevice, ReattachesUnderANewIdAndPath)
{
    Simulation::SimulatedHidBus bus;
    SimulatedLowrigDevice device;
    const Simulation::DeviceId id = device.attach(bus);
    EXPECT_EQ(device.currentPath(), "sim:lowrig");
    device.detach();
    EXPECT_FALSE(bus.isAttached(id));
    EXPECT_EQ(device.currentDeviceId(), -1);
    const Simulation::DeviceId again = device.reattach();
    EXPECT_TRUE(bus.isAttached(again));
    EXPECT_NE(again, id);
    EXPECT_NE(device.currentPath(), "sim:lowrig");
}

TEST(SimulatedDevice, DestroyedWhileOffTheBusForARestartStopsWaiting)
{
    Simulation::SimulatedLowrigConfig config;
    config.detachAfterFirmwareMs = 0;
    config.restartDelayMs = 600000;
    auto host = std::make_unique<RawHost>(config);
    std::vector<uint8_t> start{FIRMWARE_START, 5, 0};
    start.insert(start.end(), firmwareGuard.begin(), firmwareGuard.end());
    ASSERT_EQ(host->exchange(start).at(0), ACK);
    const auto image = Simulation::buildDeviceFirmwareImage(1, 4, 0, std::vector<uint8_t>(30, 7));
    std::vector<uint8_t> chunk{FIRMWARE_DATA, static_cast<uint8_t>(image.size())};
    chunk.insert(chunk.end(), image.begin(), image.end());
    ASSERT_EQ(host->exchange(chunk).at(0), ACK);
    ASSERT_TRUE(awaitCondition([&] { return host->device.currentDeviceId() == -1; }));
    host.reset();
}
