#include "ProtocolHarness.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace Tolvane;
using Simulation::FaultAction;

namespace
{
Result sendPing(ProtocolHarness& h)
{
    const uint8_t ping[] = {PING, 0};
    return h.io->sendPacket(ping, sizeof(ping));
}
} // namespace

TEST(Transaction, OnAFailedOrDisconnectedLinkFailsWithInvalidStateAndSendsNothing)
{
    for (const unsigned reported : {2u, 0u})
    {
        ProtocolHarness h;
        h.protocol->stateChanged(reported);
        TolvaneProtocol::MessageBuffer reply;
        bool received = true;
        bool sent = false;
        const Result result = h.protocol->doPacketTransactionWithTimeout(reply, {ACK}, 100, received,
                                                                         [&](int)
                                                                         {
                                                                             sent = true;
                                                                             return sendPing(h);
                                                                         });
        EXPECT_EQ(messageOf(result), "Invalid state");
        EXPECT_FALSE(received);
        EXPECT_FALSE(sent);
        EXPECT_TRUE(h.sentMessages().empty());
    }
}

TEST(Transaction, WithTimeoutZeroReturnsAtOnceWithoutAReply)
{
    ProtocolHarness h;
    h.device.injectFault(PING, FaultAction::DropReply);
    TolvaneProtocol::MessageBuffer reply;
    bool received = true;
    const Result result = h.protocol->doPacketTransactionWithTimeout(reply, {ACK, NACK}, 0, received,
                                                                     [&](int) { return sendPing(h); });
    EXPECT_TRUE(result.ok);
    EXPECT_FALSE(received);
    EXPECT_EQ(h.protocol->getWaitingTransactionCount(), 0u);
}

TEST(Transaction, WithTimeoutZeroTakesAReplyThatArrivedDuringTheSend)
{
    ProtocolHarness h;
    TolvaneProtocol::MessageBuffer reply;
    bool received = false;
    const Result result = h.protocol->doPacketTransactionWithTimeout(
        reply, {ACK, NACK}, 0, received,
        [&](int attempt)
        {
            EXPECT_EQ(attempt, 0);
            const Result sent = sendPing(h);
            // The notify queued behind the ACK reaches the handler only after the ACK was taken.
            h.device.sendNotify();
            EXPECT_TRUE(awaitCondition([&] { return h.handler.notifies().size() == 1; }));
            return sent;
        });
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(received);
    EXPECT_EQ(reply.data[0], ACK);
}

TEST(Transaction, FailedSendIsTheResultAndLeavesNoListener)
{
    ProtocolHarness h;
    TolvaneProtocol::MessageBuffer reply;
    bool received = false;
    const Result result =
        h.protocol->doPacketTransactionWithTimeout(reply, {ACK}, 1000, received,
                                                   [&](int)
                                                   {
                                                       const uint8_t oversized[65] = {PING};
                                                       return h.io->sendPacket(oversized, sizeof(oversized));
                                                   });
    EXPECT_EQ(messageOf(result), "Packet too large");
    EXPECT_EQ(h.protocol->getWaitingTransactionCount(), 0u);
}

TEST(Transaction, DisconnectWhileWaitingEndsItWithoutWaitingForTheTimeout)
{
    ProtocolHarness h({60000, 1});
    h.device.injectFault(PING, FaultAction::DropReply);
    const auto start = std::chrono::steady_clock::now();
    auto transaction = runAsync(
        [&]
        {
            TolvaneProtocol::MessageBuffer reply;
            return h.protocol->doPacketTransaction(reply, {ACK, NACK}, [&](int) { return sendPing(h); });
        });
    ASSERT_TRUE(h.awaitWaitingTransaction());
    h.io->stop();
    EXPECT_EQ(messageOf(transaction.get()), "Disconnect/error while waiting");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    EXPECT_EQ(h.protocol->getLinkState(), Disconnected);
    EXPECT_EQ(h.protocol->getWaitingTransactionCount(), 0u);
}

TEST(Transaction, UnansweredRequestTimesOutAfterTheConfiguredTimeoutAndKeepsTheLink)
{
    ProtocolHarness h({150, 1});
    h.device.injectFault(PING, FaultAction::DropReply);
    TolvaneProtocol::MessageBuffer reply;
    const auto start = std::chrono::steady_clock::now();
    const Result result =
        h.protocol->doPacketTransaction(reply, {ACK, NACK}, [&](int) { return sendPing(h); });
    EXPECT_EQ(messageOf(result), "Timeout");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    EXPECT_EQ(h.protocol->getLinkState(), Connected);
    EXPECT_EQ(h.protocol->getWaitingTransactionCount(), 0u);
}

TEST(Transaction, LateReplyOfAnEndedTransactionIsUnhandled)
{
    ProtocolHarness h({100, 1000});
    h.device.injectFault(PING, FaultAction::DelayReply, 1, 300);
    TolvaneProtocol::MessageBuffer reply;
    EXPECT_EQ(
        messageOf(h.protocol->doPacketTransaction(reply, {ACK, NACK}, [&](int) { return sendPing(h); })),
        "Timeout");
    testing::internal::CaptureStdout();
    // The late ACK arrives while nothing waits; a notify due after it shows it was dispatched.
    const uint8_t notify[] = {NOTIFY, 0};
    h.bus.queueInputReport(h.deviceId, notify, sizeof(notify), 400);
    EXPECT_TRUE(awaitCondition([&] { return h.handler.notifies().size() == 1; }));
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr("Unhandled packet!"));
}

TEST(Transaction, ReplyLongerThanTheReplyBufferFailsIt)
{
    ProtocolHarness h;
    h.device.injectFault(PING, FaultAction::DropReply);
    auto transaction = runAsync(
        [&]
        {
            TolvaneProtocol::MessageBuffer reply;
            return h.protocol->doPacketTransaction(reply, {ACK, NACK}, [&](int) { return sendPing(h); });
        });
    ASSERT_TRUE(h.awaitWaitingTransaction());
    // Only a transport that hands over more than one report's bytes can deliver this.
    std::vector<uint8_t> oversized(68, 0);
    oversized[0] = ACK;
    oversized[1] = 66;
    testing::internal::CaptureStdout();
    h.protocol->packetReceived(oversized.data(), oversized.size());
    const Result result = transaction.get();
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr("Buffer too small: 68 > 64"));
    EXPECT_EQ(messageOf(result), "Buffer too small: %d > %d");
    EXPECT_EQ(h.protocol->getWaitingTransactionCount(), 0u);
}
