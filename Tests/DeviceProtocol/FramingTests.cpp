#include "ProtocolHarness.h"

#include <gtest/gtest.h>

using namespace Tolvane;
using testing::HasSubstr;

namespace
{
std::vector<uint8_t> parameterChanged(uint16_t address, float value, uint8_t payloadLength)
{
    std::vector<uint8_t> packet(64, 0);
    packet[0] = PARAMETER_CHANGED;
    packet[1] = payloadLength;
    writeUInt16LE(packet.data() + 2, address);
    writeFloatLE(packet.data() + 6, value);
    return packet;
}
} // namespace

TEST(Framing, OneBytePacketIsRefusedAndFailsTheLink)
{
    ProtocolHarness h;
    testing::internal::CaptureStdout();
    h.receive({ACK});
    ASSERT_TRUE(awaitCondition([&] { return h.protocol->getLinkState() == Failed; }));
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("Short packet/msg!"));
    bool alive = true;
    EXPECT_EQ(messageOf(h.protocol->ping(alive)), "Invalid state");
}

TEST(Framing, PacketShorterThanItsLengthByteNamesBothLengths)
{
    ProtocolHarness h;
    testing::internal::CaptureStdout();
    h.receive({ACK, 5, 0, 0});
    ASSERT_TRUE(awaitCondition([&] { return h.protocol->getLinkState() == Failed; }));
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("Packet/msg length mismatch! (4 != 7)"));
}

TEST(Framing, BytesAfterTheMessageAreIgnored)
{
    ProtocolHarness h;
    h.device.injectFault(PING, Simulation::FaultAction::DropReply);
    auto ping = runAsync(
        [&]
        {
            bool alive = false;
            const Result result = h.protocol->ping(alive);
            return result.ok && alive;
        });
    ASSERT_TRUE(h.awaitWaitingTransaction());
    std::vector<uint8_t> packet(64, 0x77);
    packet[0] = ACK;
    packet[1] = 0;
    h.receive(packet);
    EXPECT_TRUE(ping.get());
    EXPECT_EQ(h.protocol->getLinkState(), Connected);
}

TEST(Framing, AckWithoutAWaitingTransactionIsLoggedOnceAsUnhandled)
{
    ProtocolHarness h;
    testing::internal::CaptureStdout();
    h.receive({ACK, 0});
    // A ping could take the ACK as its reply; a notify queued behind it marks its dispatch.
    h.device.sendNotify();
    ASSERT_TRUE(awaitCondition([&] { return h.handler.notifies().size() == 1; }));
    const std::string log = testing::internal::GetCapturedStdout();
    const auto first = log.find("Unhandled packet!");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("Unhandled packet!", first + 1), std::string::npos);
    EXPECT_EQ(h.protocol->getLinkState(), Connected);
}

TEST(Framing, NotifyAndParameterChangeDuringATransactionReachTheHandlerAndLeaveItWaiting)
{
    ProtocolHarness h;
    h.device.injectFault(PING, Simulation::FaultAction::DelayReply, 1, 60000);
    auto ping = runAsync(
        [&]
        {
            bool alive = false;
            h.protocol->ping(alive);
            return alive;
        });
    ASSERT_TRUE(h.awaitWaitingTransaction());
    h.device.sendNotify({1, 2, 3});
    h.device.turnKnob(517, -3.5f);
    ASSERT_TRUE(awaitCondition([&] { return !h.handler.parameters().empty(); }));
    EXPECT_EQ(h.protocol->getWaitingTransactionCount(), 1u);
    h.receive({ACK, 0});
    EXPECT_TRUE(ping.get());
    ASSERT_EQ(h.handler.notifies().size(), 1u);
    EXPECT_EQ(h.handler.notifies()[0], (std::vector<uint8_t>{1, 2, 3}));
    ASSERT_EQ(h.handler.parameters().size(), 1u);
    EXPECT_EQ(h.handler.parameters()[0].address, 517);
    EXPECT_EQ(h.handler.parameters()[0].value, -3.5f);
}

TEST(Framing, ParameterChangeNeedsEightPayloadBytes)
{
    ProtocolHarness h;
    testing::internal::CaptureStdout();
    h.receive(parameterChanged(0x0205, 0.25f, 8));
    h.receive(parameterChanged(0x0206, 0.75f, 7));
    h.roundTrip();
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(h.handler.parameters().size(), 1u);
    EXPECT_EQ(h.handler.parameters()[0].address, 0x0205);
    EXPECT_EQ(h.handler.parameters()[0].value, 0.25f);
    EXPECT_THAT(log, HasSubstr("Unhandled packet!"));
}

TEST(Framing, WithoutAHandlerNotifyAndParameterChangeAreDroppedSilently)
{
    ProtocolHarness h;
    h.protocol->setHandler(nullptr);
    testing::internal::CaptureStdout();
    h.device.sendNotify();
    h.device.turnKnob(512, 0.5f);
    h.roundTrip();
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("Unhandled packet!"), std::string::npos);
    EXPECT_TRUE(h.handler.parameters().empty());
    EXPECT_TRUE(h.handler.notifies().empty());
}

TEST(Framing, UnknownMessageTypeIsIgnoredAsUnhandled)
{
    ProtocolHarness h;
    h.device.injectFault(PING, Simulation::FaultAction::GarbagePacket);
    testing::internal::CaptureStdout();
    bool alive = true;
    EXPECT_TRUE(h.protocol->ping(alive).ok);
    EXPECT_FALSE(alive);
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("Unhandled packet!"));
    EXPECT_EQ(h.protocol->getLinkState(), Connected);
}

TEST(LinkState, TransportReportsReachTheHandlerAndClearErrorOnlyLeavesFailed)
{
    ProtocolHarness h;
    const size_t reportedBefore = h.handler.states().size();
    h.protocol->stateChanged(7);
    EXPECT_EQ(h.protocol->getLinkState(), Failed);
    // A failure the transport reported is not the protocol's to clear.
    h.protocol->clearError();
    EXPECT_EQ(h.protocol->getLinkState(), Failed);
    h.protocol->stateChanged(Connected);
    EXPECT_EQ(h.protocol->getLinkState(), Connected);
    h.io->stop();
    EXPECT_EQ(h.protocol->getLinkState(), Disconnected);
    h.protocol->clearError();
    EXPECT_EQ(h.protocol->getLinkState(), Disconnected);
    const auto states = h.handler.states();
    EXPECT_EQ(std::vector<int>(states.begin() + static_cast<std::ptrdiff_t>(reportedBefore), states.end()),
              (std::vector<int>{Failed, Connected, Disconnected}));
}

TEST(LinkState, FailedReadOfTheDeviceFailsTheLink)
{
    ProtocolHarness h;
    h.device.setReadsFail(true);
    ASSERT_TRUE(awaitCondition([&] { return h.protocol->getLinkState() == Failed; }));
    EXPECT_EQ(h.handler.states().back(), Failed);
}
