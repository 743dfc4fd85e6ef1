/*
 * Sends hand-built byte messages to a simulated device through RawHost and compares the raw
 * replies, so message layout and refusals are checked byte by byte. Each test sets up a device of
 * its own, most often with a SimulatedLowrigConfig that sets one behaviour such as latency,
 * refusals or silence. The first byte of a reply carries the verdict, and where a block or knob is
 * involved the test also looks at the device's globals. The last two tests follow the device off
 * the bus and, in one of them, back on.
 */
#include "Await.h"
#include "RawHost.h"
#include "SimulatedDevice/DeviceBlocks.h"
#include "SimulatedDevice/DeviceFirmwareFormat.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using namespace Tolvane;
using Simulation::SimulatedLowrigDevice;

namespace
{
const std::array<uint8_t, 4> testGuard{0x11, 0x22, 0x33, 0x44};

Simulation::SimulatedLowrigConfig guardedConfig()
{
    Simulation::SimulatedLowrigConfig config;
    config.firmwareGuard = testGuard;
    return config;
}

// Lays out the type byte, the length 5, a zero DSP byte and the four guard bytes. The DSP thus
// sits at index 2 and the guard at 3 to 6, which callers rely on when they spoil one field.
std::vector<uint8_t> firmwareStart(const std::array<uint8_t, 4>& guard)
{
    std::vector<uint8_t> start{FIRMWARE_START, 5, 0};
    start.insert(start.end(), guard.begin(), guard.end());
    return start;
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
    // Nothing has been started on this fresh host, so the data and end messages have no transfer
    // to belong to. One host takes them all, so a refusal must not open the way for the next
    // message.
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
    // The two bytes after the length select block and slot. Block 1 is refused here for slot 1
    // only; a later test reads its slot 0.
    EXPECT_EQ(host.exchange({READ_REQUEST, 5, 10, 3, 0, 0, 0}).at(0), NACK);
    EXPECT_EQ(host.exchange({READ_REQUEST, 5, 1, 1, 0, 0, 0}).at(0), NACK);
    EXPECT_EQ(host.exchange({READ_REQUEST, 5, 2, 0, 0, 0, 0}).at(0), NACK);
    EXPECT_EQ(host.exchange({READ_REQUEST, 5, 9, 2, 0, 0, 0}).at(0), TRANSFER_START);
}

TEST(SimulatedDevice, WriteIsStoredOnlyWithMatchingWordsChecksumAndBlock)
{
    RawHost host;
    const Simulation::GlobalsMap original = host.device.globals();
    // One entry, key 512 = 0.1f (0x3DCCCCCD), then unused entries (key -1, value 0).
    std::vector<uint8_t> block{0x00, 0x02, 0x00, 0x00, 0xCD, 0xCC, 0xCC, 0x3D};
    // 127 unused entries bring the block to 128 * 8 = 1024 bytes, which is 256 words of four
    // bytes, the count given to writeBlock.
    for (int entry = 1; entry < 128; ++entry)
        block.insert(block.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
    const uint16_t checksum = Simulation::Blocks::checksum(block.data(), block.size());

    // Each attempt spoils one thing: the checksum, the word count, the slot, then the block.
    // Comparing the globals afterwards would also reveal a refused write that was partly stored.
    EXPECT_EQ(host.writeBlock(1, 0, block, 256, static_cast<uint16_t>(checksum + 1)), NACK);
    EXPECT_EQ(host.writeBlock(1, 0, block, 255, checksum), NACK);
    EXPECT_EQ(host.writeBlock(1, 1, block, 256, checksum), NACK);
    EXPECT_EQ(host.writeBlock(10, 0, block, 256, checksum), NACK);
    EXPECT_EQ(host.device.globals(), original);

    EXPECT_EQ(host.writeBlock(1, 0, block, 256, checksum), ACK);
    // The written block replaces the whole map: earlier entries are gone and the 127 unused ones
    // add no keys, yet reading back returns them byte for byte.
    EXPECT_EQ(host.device.globals(), (Simulation::GlobalsMap{{512, 0x3DCCCCCDu}}));
    EXPECT_EQ(host.readBlock(1, 0), block);
}

TEST(SimulatedDevice, FirmwareStartNeedsTheConfiguredGuardAndDSPZero)
{
    RawHost host(guardedConfig());
    auto wrongGuard = firmwareStart(testGuard);
    // Flips the lowest bit of the last guard byte, 0x44 to 0x45, so a comparison that stopped
    // early would miss it.
    wrongGuard[6] ^= 1;
    auto wrongDSP = firmwareStart(testGuard);
    wrongDSP[2] = 1;
    EXPECT_EQ(host.exchange(wrongGuard).at(0), NACK);
    EXPECT_EQ(host.exchange(wrongDSP).at(0), NACK);
    EXPECT_EQ(host.exchange(firmwareStart({0, 0, 0, 0})).at(0), NACK);
    EXPECT_EQ(host.exchange(firmwareStart(testGuard)).at(0), ACK);
}

TEST(SimulatedDevice, ControlTurnedOnTheDeviceIsReportedAndStored)
{
    RawHost host;
    host.device.turnKnob(513, 3.0f);
    const auto message = host.receive(1000);
    // Address 513 = 0x0201, two bytes not read, 3.0f = 0x40400000.
    const std::vector<uint8_t> expected{PARAMETER_CHANGED, 8, 0x01, 0x02, 0, 0, 0x00, 0x00, 0x40, 0x40};
    // Reports may be longer than the message, so only the first 10 bytes are compared; this
    // assertion keeps begin() + 10 inside the vector.
    ASSERT_GE(message.size(), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(message.begin(), message.begin() + 10), expected);
    EXPECT_EQ(host.device.globals().at(513), 0x40400000u);
}

TEST(SimulatedDevice, KnobWithoutAGlobalsEntryIsReportedButNotStored)
{
    RawHost host;
    const Simulation::GlobalsMap before = host.device.globals();
    host.device.turnKnob(600, 1.0f);
    const auto message = host.receive(1000);
    ASSERT_GE(message.size(), 4u);
    EXPECT_EQ(message[0], PARAMETER_CHANGED);
    // Address 600 is 0x0258, sent low byte first.
    EXPECT_EQ(message[2], 0x58);
    EXPECT_EQ(message[3], 0x02);
    EXPECT_EQ(host.device.globals(), before);
}

TEST(SimulatedDevice, ReplyLatencyHoldsTheReplyBack)
{
    Simulation::SimulatedLowrigConfig config;
    config.replyLatencyMs = 100;
    RawHost host(config);
    host.send({PING, 0});
    // A zero wait falls within the 100 ms latency, so nothing is due yet; the next wait is only an
    // upper bound.
    EXPECT_TRUE(host.receive(0).empty());
    EXPECT_EQ(host.receive(5000).at(0), ACK);
}

TEST(SimulatedDevice, RefusesTheConfiguredBlockReadAndBlockWriteOnceEach)
{
    Simulation::SimulatedLowrigConfig config;
    config.refusedRead = 2;
    config.refusedWrite = 3;
    RawHost host(config);
    const std::vector<uint8_t> readName{READ_REQUEST, 5, 9, 0, 0, 0, 0};
    std::vector<uint8_t> replies;
    // Refusals count requests from one, so the second of three reads fails and the same request
    // then succeeds.
    for (int i = 0; i < 3; ++i)
        replies.push_back(host.exchange(readName).at(0));
    EXPECT_EQ(replies, (std::vector<uint8_t>{TRANSFER_START, NACK, TRANSFER_START}));

    replies.clear();
    // Writes have a count of their own that the three reads did not advance: the third of four
    // starts is refused.
    for (int i = 0; i < 4; ++i)
        replies.push_back(host.exchange({TRANSFER_START, 0}).at(0));
    EXPECT_EQ(replies, (std::vector<uint8_t>{ACK, ACK, NACK, ACK}));
}

TEST(SimulatedDevice, ADeviceThatAnswersSomeGivesOnlyItsVersionAndPings)
{
    Simulation::SimulatedLowrigConfig config;
    config.answers = Simulation::Answers::VersionOnly;
    RawHost host(config);
    const auto version = host.exchange({VERSION_REQUEST, 0});
    EXPECT_EQ(version.at(0), ACK);
    EXPECT_EQ(version.at(2), VERSION_REQUEST);
    // The ping's answer is the next report: nothing came for the block read before it.
    host.send({READ_REQUEST, 5, 9, 0, 0, 0, 0});
    EXPECT_EQ(host.exchange({PING, 0}).at(0), ACK);
    host.send({TRANSFER_START, 0});
    EXPECT_EQ(host.exchange({PING, 0}).at(0), ACK);
}

TEST(SimulatedDevice, ADeviceThatAnswersNoneStaysSilentButStillSendsWhatItStartsItself)
{
    Simulation::SimulatedLowrigConfig config;
    config.answers = Simulation::Answers::None;
    RawHost host(config);
    host.send({PING, 0});
    host.send({VERSION_REQUEST, 0});
    // Sent after both requests, so a reply to either would have been queued ahead of it and arrive
    // first.
    host.device.sendNotify({7});
    const auto report = host.receive(5000);
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report[0], NOTIFY);
}

TEST(SimulatedDevice, ReattachesUnderANewIDAndPath)
{
    // Declared before the device, so it is destroyed after it.
    Simulation::SimulatedHIDBus bus;
    SimulatedLowrigDevice device;
    const Simulation::DeviceID id = device.attach(bus);
    EXPECT_EQ(device.currentPath(), "sim:lowrig");
    device.detach();
    EXPECT_FALSE(bus.isAttached(id));
    EXPECT_EQ(device.currentDeviceID(), -1);
    // Takes no bus: the device goes back to the one given to attach.
    const Simulation::DeviceID again = device.reattach();
    EXPECT_TRUE(bus.isAttached(again));
    EXPECT_NE(again, id);
    EXPECT_NE(device.currentPath(), "sim:lowrig");
}

TEST(SimulatedDevice, DestroyedWhileOffTheBusForARestartStopsWaiting)
{
    Simulation::SimulatedLowrigConfig config = guardedConfig();
    config.detachAfterFirmwareMs = 0;
    // Ten minutes, so the test can only end soon if destruction cuts the wait short.
    config.restartDelayMs = 600000;
    auto host = std::make_unique<RawHost>(config);
    ASSERT_EQ(host->exchange(firmwareStart(testGuard)).at(0), ACK);
    const auto image = Simulation::buildDeviceFirmwareImage(1, 4, 0, std::vector<uint8_t>(30, 7));
    // The length is a single byte, so an image sent as one chunk must not exceed 255 bytes.
    std::vector<uint8_t> chunk{FIRMWARE_DATA, static_cast<uint8_t>(image.size())};
    chunk.insert(chunk.end(), image.begin(), image.end());
    // The device leaves the bus at once after the last chunk: its answer may go with it.
    host->send(chunk);
    ASSERT_TRUE(awaitCondition([&] { return host->device.currentDeviceID() == -1; }));
    // The check is that this returns while the restart is still pending; no expectation follows.
    host.reset();
}
