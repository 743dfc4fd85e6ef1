#include "ProtocolHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>

using namespace Tolvane;
using Simulation::FaultAction;

namespace
{
constexpr uint8_t testBlockType = 0x21;

std::vector<uint8_t> countingBytes(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}
} // namespace

struct WriteCase
{
    size_t size;
    uint8_t wordsLow;
    uint8_t wordsHigh;
    size_t dataMessages;
    // A device stores a block only when its word count covers the bytes exactly.
    bool accepted;
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.size << " bytes";
}

class WriteTransfer : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P(WriteTransfer, EndMessageStatesTheWordsAndTheChecksumOfTheBytes)
{
    const WriteCase c = GetParam();
    ProtocolHarness h;
    h.device.defineBlock(testBlockType, 0x0102, {});
    const auto data = countingBytes(c.size);
    EXPECT_EQ(h.protocol->sendData(testBlockType, 0x0102, data.data(), data.size()).ok, c.accepted);

    const auto sent = h.sentMessages();
    ASSERT_EQ(sent.size(), c.dataMessages + 2);
    EXPECT_EQ(sent.front(), (std::vector<uint8_t>{TRANSFER_START, 0}));
    size_t offset = 0;
    for (size_t i = 1; i <= c.dataMessages; ++i)
    {
        const size_t chunk = std::min<size_t>(62, c.size - offset);
        std::vector<uint8_t> expected{TRANSFER_DATA, static_cast<uint8_t>(chunk)};
        expected.insert(expected.end(), data.begin() + static_cast<std::ptrdiff_t>(offset),
                        data.begin() + static_cast<std::ptrdiff_t>(offset + chunk));
        EXPECT_EQ(sent[i], expected) << i;
        offset += chunk;
    }
    const uint16_t checksum = TolvaneData::bsdChecksum(data.data(), data.size());
    EXPECT_EQ(sent.back(),
              (std::vector<uint8_t>{TRANSFER_END, 7, testBlockType, 0x02, 0x01, c.wordsLow, c.wordsHigh,
                                    static_cast<uint8_t>(checksum), static_cast<uint8_t>(checksum >> 8)}));
    EXPECT_EQ(h.protocol->getWaitingTransactionCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WriteTransfer,
                         ::testing::Values(WriteCase{0, 0x00, 0x00, 0, true},
                                           WriteCase{6, 0x01, 0x00, 1, false},
                                           WriteCase{1024, 0x00, 0x01, 17, true},
                                           WriteCase{4096, 0x00, 0x04, 67, true}),
                         [](const ::testing::TestParamInfo<WriteCase>& param)
                         { return "Bytes" + std::to_string(param.param.size); });

TEST(WriteTransfer, BlockArrivesWholeAtTheDevice)
{
    ProtocolHarness h;
    h.device.defineBlock(testBlockType, 1, {});
    const auto data = countingBytes(1000);
    ASSERT_TRUE(h.protocol->sendData(testBlockType, 1, data.data(), data.size()).ok);
    EXPECT_EQ(h.device.definedBlock(testBlockType, 1), data);
}

TEST(WriteTransfer, DeviceRefusingTheEndFailsTheWholeWrite)
{
    ProtocolHarness h;
    const auto data = countingBytes(64);
    // No such block on the device: it refuses the end message.
    const Result result = h.protocol->sendData(0x33, 0, data.data(), data.size());
    EXPECT_EQ(messageOf(result), "Got NACK during write transfer");
    EXPECT_EQ(h.protocol->getLinkState(), Failed);
}

TEST(WriteTransfer, BlockTooLargeForTheWordCountIsRefusedBeforeSending)
{
    ProtocolHarness h;
    const std::vector<uint8_t> data(4 * 65536);
    EXPECT_EQ(messageOf(h.protocol->sendData(testBlockType, 0, data.data(), data.size())), "Block too large");
    EXPECT_TRUE(h.sentMessages().empty());
    EXPECT_EQ(h.protocol->getLinkState(), Connected);
}

TEST(ReadTransfer, RequestNamesTypeAndIndexAndEveryChunkIsAcknowledged)
{
    ProtocolHarness h;
    const auto block = countingBytes(4096);
    h.device.defineBlock(testBlockType, 0x0203, block);
    std::vector<uint8_t> buffer(4096);
    size_t bytesRead = 0;
    ASSERT_TRUE(h.protocol->readData(testBlockType, 0x0203, buffer.data(), buffer.size(), bytesRead).ok);
    EXPECT_EQ(bytesRead, 4096u);
    EXPECT_EQ(buffer, block);
    const auto sent = h.sentMessages();
    ASSERT_EQ(sent.size(), 69u);
    EXPECT_EQ(sent[0], (std::vector<uint8_t>{READ_REQUEST, 5, testBlockType, 0x03, 0x02, 0, 0}));
    for (size_t i = 1; i < sent.size(); ++i)
        EXPECT_EQ(sent[i], (std::vector<uint8_t>{ACK, 0}));
}

TEST(ReadTransfer, EachChunkHasTheTransactionTimeoutOfItsOwn)
{
    // 19 exchanges of 80 ms: the whole read takes longer than the timeout, each step far less.
    Simulation::SimulatedLowrigConfig config;
    config.replyLatencyMs = 40;
    ProtocolHarness h({600, 1}, 2, config);
    const auto block = countingBytes(1024);
    h.device.defineBlock(testBlockType, 1, block);
    std::vector<uint8_t> buffer(1024);
    size_t bytesRead = 0;
    ASSERT_TRUE(h.protocol->readData(testBlockType, 1, buffer.data(), buffer.size(), bytesRead).ok);
    EXPECT_EQ(buffer, block);
    EXPECT_EQ(h.sentMessages().size(), 19u);
    EXPECT_EQ(h.protocol->getLinkState(), Connected);
}

TEST(ReadTransfer, IntoA64ByteBufferStoresTheFirst64AndCountsAll)
{
    ProtocolHarness h;
    const auto block = countingBytes(1024);
    h.device.defineBlock(testBlockType, 0, block);
    std::vector<uint8_t> buffer(64 + 16, 0xEE);
    size_t bytesRead = 0;
    ASSERT_TRUE(h.protocol->readData(testBlockType, 0, buffer.data(), 64, bytesRead).ok);
    EXPECT_EQ(bytesRead, 1024u);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 64, block.begin()));
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 64, buffer.end()), std::vector<uint8_t>(16, 0xEE));
}

TEST(ReadTransfer, EmptyBlockSucceedsAndLeavesTheBufferUntouched)
{
    ProtocolHarness h;
    h.device.defineBlock(testBlockType, 0, {});
    std::vector<uint8_t> buffer(16, 0xEE);
    size_t bytesRead = 99;
    ASSERT_TRUE(h.protocol->readData(testBlockType, 0, buffer.data(), buffer.size(), bytesRead).ok);
    EXPECT_EQ(bytesRead, 0u);
    EXPECT_EQ(buffer, std::vector<uint8_t>(16, 0xEE));
    EXPECT_EQ(h.sentMessages().size(), 2u);
}

TEST(ReadTransfer, UnknownBlockIsRefusedAndFailsTheLink)
{
    ProtocolHarness h;
    std::vector<uint8_t> buffer(64);
    size_t bytesRead = 0;
    EXPECT_EQ(messageOf(h.protocol->readData(0x44, 0, buffer.data(), buffer.size(), bytesRead)),
              "Got NACK waiting for TRANSFER_START");
    EXPECT_EQ(h.protocol->getLinkState(), Failed);
}

namespace
{
// A broken device that opens every read transfer and then never ends it: each ACK of the host
// brings another full chunk.
class EndlessReadSide : public Simulation::IDeviceSide
{
public:
    void outputReport(Simulation::SimulatedHIDBus& bus, Simulation::DeviceID id, const uint8_t* report,
                      size_t length) override
    {
        if (length < 2)
            return;
        uint8_t reply[64] = {};
        if (report[1] == READ_REQUEST)
        {
            reply[0] = TRANSFER_START;
            bus.queueInputReport(id, reply, 2);
        }
        else if (report[1] == ACK)
        {
            reply[0] = TRANSFER_DATA;
            reply[1] = 62;
            bus.queueInputReport(id, reply, sizeof(reply));
            ++chunks;
        }
    }
    std::atomic<int> chunks{0};
};
} // namespace

TEST(ReadTransfer, ABlockLongerThanTheLargestTheDeviceHoldsEndsWithAFailure)
{
    Simulation::SimulatedHIDBus bus;
    auto side = std::make_shared<EndlessReadSide>();
    const auto id = bus.attach(0x04D8, 0x003F, "sim:endless", side);
    Tolvane::USBDeviceManager::HIDDevice device(bus, bus.openPath("sim:endless"), "sim:endless", 0x04D8,
                                                0x003F);
    Tolvane::TolvaneUSBPacketIO io(&device, shortReadTimeoutMs);
    TolvaneProtocol protocol(&io, 2);
    ASSERT_TRUE(awaitCondition([&] { return protocol.getLinkState() == Connected; }));

    std::vector<uint8_t> buffer(4096);
    size_t bytesRead = 0;
    auto read = runAsync([&] { return protocol.readData(10, 0, buffer.data(), buffer.size(), bytesRead); });
    ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(messageOf(read.get()), "Read transfer too long");
    EXPECT_EQ(protocol.getLinkState(), Failed);
    // The largest block, a cabinet's 4096 bytes of samples, is 67 chunks; the 67th brings the
    // total to 4154 bytes, past it.
    EXPECT_EQ(side->chunks, 67);
    bus.detach(id);
}
