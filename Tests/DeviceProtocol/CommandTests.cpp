/*
 * Runs the protocol's commands one at a time against a simulated device and checks the result, the
 * messages sent and the link state afterwards. Each test builds its own ProtocolHarness, which
 * joins protocol and device; its arguments set the transaction and ping timeouts, the device type
 * and the device's configuration. Faults are injected before the command that is to meet them. A
 * refused or unanswered ping or version query leaves the link Connected, while a malformed packet
 * fails it until clearError().
 */
#include "DeviceProtocol/FirmwareGuard.h"
#include "ProtocolHarness.h"
#include "SimulatedDevice/DeviceFirmwareFormat.h"

#include <gtest/gtest.h>

using namespace Tolvane;
using namespace Tolvane::TolvaneData;
using Simulation::FaultAction;

TEST(GlobalsCommands, DeviceStartsWithItsNineFactoryParameters)
{
    ProtocolHarness h;
    // The map starts with an entry of its own; afterwards it must hold exactly the device's set,
    // so old content may not survive a read.
    GlobalsMap map{{1, 1}};
    ASSERT_TRUE(h.protocol->getGlobals(map).ok);
    ASSERT_EQ(map.size(), 9u);
    EXPECT_EQ(map, Simulation::factoryGlobals());
}

TEST(GlobalsCommands, WrittenGlobalsReadBack)
{
    ProtocolHarness h;
    // Values travel as raw 32-bit patterns, so floats go through bitsFromFloat while 42 is a plain
    // integer. The key -7 checks that keys keep their sign.
    const GlobalsMap written{{512, bitsFromFloat(0.25f)}, {517, bitsFromFloat(-3.5f)}, {-7, 42}};
    ASSERT_TRUE(h.protocol->setGlobals(written).ok);
    // The device now has these three entries and none of its factory ones: a write replaces the
    // whole set.
    EXPECT_EQ(h.device.globals(), written);
    GlobalsMap read;
    ASSERT_TRUE(h.protocol->getGlobals(read).ok);
    EXPECT_EQ(read, written);
}

TEST(GlobalsCommands, TooManyParamsSendsNothingAndKeepsTheLink)
{
    ProtocolHarness h;
    GlobalsMap map;
    // Keys 0 to 128 make 129 entries, which is over the limit.
    for (int32_t key = 0; key < 129; ++key)
        map[key] = 0;
    EXPECT_EQ(messageOf(h.protocol->setGlobals(map)), "Too many params");
    // The count is checked before anything is sent, which is why the link can stay Connected.
    EXPECT_TRUE(h.sentMessages().empty());
    EXPECT_EQ(h.protocol->getLinkState(), Connected);
}

TEST(CabinetCommands, SamplesAndNamesRoundTripThroughEverySlot)
{
    ProtocolHarness h;
    for (uint32_t slot = 0; slot < cabinetSlotCount; ++slot)
    {
        std::vector<float> samples(cabinetHalfSampleCount);
        // Makes the samples differ by slot and position, so data from a wrong slot or offset shows
        // up: slot 2 at index 3 holds 3 / 4 = 0.75.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<float>(slot + 1) / static_cast<float>(i + 1);
        ASSERT_TRUE(h.protocol->setCabinetData(slot, samples.data()).ok);
        const std::string name = "Slot " + std::to_string(slot) + " 4x10";
        ASSERT_TRUE(h.protocol->setCabinetName(slot, name).ok);

        std::vector<float> read(cabinetHalfSampleCount);
        ASSERT_TRUE(h.protocol->getCabinetData(slot, read.data()).ok);
        EXPECT_EQ(read, samples);
        std::string readName;
        ASSERT_TRUE(h.protocol->getCabinetName(slot, readName).ok);
        EXPECT_EQ(readName, name);
        EXPECT_EQ(h.device.cabinetName(slot), name);
    }
}

TEST(CabinetCommands, LongFormCarries255CharactersAndShortForm15FromTheSameRequest)
{
    // Longer than either form can carry, so the name comes back cut to that form's limit.
    const std::string longName(300, 'n');
    std::vector<std::vector<uint8_t>> requests;
    for (const unsigned deviceType : {2u, 1u})
    {
        ProtocolHarness h({2000, 200}, deviceType);
        h.device.setCabinetName(1, longName);
        std::string name;
        ASSERT_TRUE(h.protocol->getCabinetName(1, name).ok);
        EXPECT_EQ(name, std::string(deviceType == 2 ? 255 : 15, 'n'));
        requests.push_back(h.sentMessages(READ_REQUEST).at(0));
    }
    // The request does not depend on the device type; only the reply's form does.
    EXPECT_EQ(requests[0], requests[1]);
}

TEST(CabinetCommands, ShortFormNameIsWrittenAs64Bytes)
{
    ProtocolHarness h({2000, 200}, 1);
    ASSERT_TRUE(h.protocol->setCabinetName(2, "A very long cabinet name").ok);
    // The first 15 characters remain of the 24 given.
    EXPECT_EQ(h.device.cabinetName(2), "A very long cab");
    // The 64-byte field does not fit into one chunk, so even a short name takes two data messages.
    EXPECT_EQ(h.sentMessages(TRANSFER_DATA).size(), 2u);
}

TEST(CabinetCommands, ShortSampleBlockGivesItsFloatsAndZerosForTheRest)
{
    ProtocolHarness h;
    std::vector<uint8_t> block(4);
    writeFloatLE(block.data(), 0.75f);
    h.device.defineBlock(cabinetSamplesBlockType, 0, block);
    // Filled with 9 beforehand, so that a sample the command left alone would differ from the
    // expected zero.
    std::vector<float> samples(cabinetHalfSampleCount, 9.0f);
    ASSERT_TRUE(h.protocol->getCabinetData(0, samples.data()).ok);
    EXPECT_EQ(samples[0], 0.75f);
    for (size_t i = 1; i < samples.size(); ++i)
        EXPECT_EQ(samples[i], 0.0f) << i;
}

TEST(ParameterCommands, SetParameterSendsAddressAndFloatWithoutWaiting)
{
    ProtocolHarness h;
    ASSERT_TRUE(h.protocol->setParameter(0x1234, 1.0f).ok);
    // After the message byte 0xC7 comes the payload length 8: the address 0x1234 with its low byte
    // first, two zero bytes, then 1.0f (0x3F800000), also low byte first.
    EXPECT_EQ(h.sentMessages(), (std::vector<std::vector<uint8_t>>{
                                    {0xC7, 0x08, 0x34, 0x12, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F}}));
    EXPECT_EQ(h.protocol->getWaitingTransactionCount(), 0u);
}

TEST(ParameterCommands, AnAddressAboveSixteenBitsSendsItsLowSixteenBitsThenTwoZeroBytes)
{
    ProtocolHarness h;
    ASSERT_TRUE(h.protocol->setParameter(0xABC1234, -2.0f).ok);
    // Of 0xABC1234 only 0x1234 is sent; the upper part 0xABC is dropped, not put into the two zero
    // bytes. The last four bytes are -2.0f, 0xC0000000.
    EXPECT_EQ(h.sentMessages(), (std::vector<std::vector<uint8_t>>{
                                    {0xC7, 0x08, 0x34, 0x12, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0}}));
}

TEST(ParameterCommands, DeviceStoresTheValueUnderThatKey)
{
    ProtocolHarness h;
    ASSERT_TRUE(h.protocol->setParameter(517, -3.5f).ok);
    // setParameter() returns without a reply, so the test has to wait until the device has handled
    // the message.
    ASSERT_TRUE(awaitCondition([&] { return h.device.receivedParameters().size() == 1; }));
    EXPECT_EQ(h.device.receivedParameters()[0].address, 517);
    EXPECT_EQ(floatFromBits(h.device.globals().at(517)), -3.5f);
}

TEST(ParameterCommands, SetParameterAndNotifyStillSendOnAFailedLink)
{
    ProtocolHarness h;
    h.protocol->stateChanged(Failed);
    // Neither command waits for an answer, and neither is held back by the failed state, unlike
    // ping(), which then returns "Invalid state".
    EXPECT_TRUE(h.protocol->setParameter(512, 0.5f).ok);
    EXPECT_TRUE(h.protocol->sendNotify().ok);
    EXPECT_EQ(h.sentMessages(SET_PARAMETER).size(), 1u);
    EXPECT_EQ(h.sentMessages(NOTIFY), (std::vector<std::vector<uint8_t>>{{NOTIFY, 0}}));
    EXPECT_EQ(h.device.notifyCount(), 1);
}

TEST(PingCommand, NackMeansNotAliveOnAWorkingLink)
{
    ProtocolHarness h;
    h.device.injectFault(PING, FaultAction::Nack);
    // Starts as true so that the false below can only come from ping() itself.
    bool alive = true;
    // A NACK is a valid answer to the question, so the call succeeds and reports the refusal
    // through its argument.
    EXPECT_TRUE(h.protocol->ping(alive).ok);
    EXPECT_FALSE(alive);
    EXPECT_EQ(h.protocol->getLinkState(), Connected);
}

TEST(PingCommand, NoAnswerWithinThePingTimeoutMeansNotAlive)
{
    ProtocolHarness h({60000, 100});
    h.device.injectFault(PING, FaultAction::DropReply);
    bool alive = true;
    EXPECT_TRUE(h.protocol->ping(alive).ok);
    EXPECT_FALSE(alive);
    EXPECT_EQ(h.protocol->getLinkState(), Connected);
}

TEST(PingCommand, AnAnswerLaterThanThePingTimeoutMeansNotAliveThoughTheTransactionTimeoutIsLonger)
{
    ProtocolHarness h({60000, 100});
    // The answer comes after 500, past the ping timeout of 100 but far inside the transaction
    // timeout of 60000, so only the ping timeout can give this result.
    h.device.injectFault(PING, FaultAction::DelayReply, 1, 500);
    bool alive = true;
    EXPECT_TRUE(h.protocol->ping(alive).ok);
    EXPECT_FALSE(alive);
    EXPECT_EQ(h.protocol->getLinkState(), Connected);
}

TEST(PingCommand, OnAFailedLinkFailsWithInvalidState)
{
    ProtocolHarness h;
    h.protocol->stateChanged(Failed);
    bool alive = true;
    EXPECT_EQ(messageOf(h.protocol->ping(alive)), "Invalid state");
    // The argument is cleared even though the call fails, so a caller never keeps an old true.
    EXPECT_FALSE(alive);
}

TEST(ClearError, EndsAFailureOfAnExchangeButNotOneTheTransportReported)
{
    ProtocolHarness h;
    // A packet that is too short fails the link from within an exchange, the kind of failure
    // clearError() may end.
    h.device.injectFault(PING, FaultAction::ShortPacket);
    bool alive = false;
    h.protocol->ping(alive);
    ASSERT_EQ(h.protocol->getLinkState(), Failed);
    h.protocol->clearError();
    EXPECT_EQ(h.protocol->getLinkState(), Connected);
    EXPECT_TRUE(h.protocol->ping(alive).ok);
    EXPECT_TRUE(alive);

    // This failure comes in the way the transport reports one; only its own Connected report ends
    // it.
    h.protocol->stateChanged(Failed);
    h.protocol->clearError();
    EXPECT_EQ(h.protocol->getLinkState(), Failed);
    h.protocol->stateChanged(Connected);
    EXPECT_EQ(h.protocol->getLinkState(), Connected);
}

// One version reply and its expected outcome. A null failure means that the payload is decoded and
// subtype is compared; otherwise failure is the exact error text and subtype is not looked at.
struct VersionCase
{
    const char* name;
    std::vector<uint8_t> payload;
    const char* failure;
    int subtype;
};

// GoogleTest finds this by its name and argument type and prints the case's name instead of its
// raw bytes.
void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << c.name;
}

class VersionReply : public ::testing::TestWithParam<VersionCase>
{
};

TEST_P(VersionReply, IsDecodedOrRefusedByItsForm)
{
    const VersionCase c = GetParam();
    ProtocolHarness h;
    // Silences the device's own answer so that the test can supply one itself.
    h.device.injectFault(VERSION_REQUEST, FaultAction::DropReply);
    FirmwareVersionInfo info;
    // A marker that must survive a refused reply: info is written only on success.
    info.systemMajor = 99;
    auto query = runAsync([&] { return h.protocol->getFirmwareVersionInfo(info); });
    // The query blocks on its own thread until a reply comes. Handing the reply over before the
    // transaction waits would leave nothing to match it.
    ASSERT_TRUE(h.awaitWaitingTransaction());
    std::vector<uint8_t> reply{ACK, static_cast<uint8_t>(c.payload.size())};
    reply.insert(reply.end(), c.payload.begin(), c.payload.end());
    h.receive(reply);
    const Result result = query.get();
    EXPECT_EQ(h.protocol->getLinkState(), Connected);
    if (c.failure != nullptr)
    {
        EXPECT_EQ(messageOf(result), c.failure);
        EXPECT_EQ(info.systemMajor, 99);
        return;
    }
    ASSERT_TRUE(result.ok);
    // The fourth and eighth fields are 0 because the payload has no bytes for them: 1, 4, 2 is the
    // system version and 1, 2, 3 the DSP version.
    EXPECT_EQ(info, (FirmwareVersionInfo{1, 4, 2, 0, 1, 2, 3, 0, c.subtype}));
}

// The subtype byte is optional: without it, or with the value 3, the result is -1, while 0 and 2
// are kept. A wrong first byte or fewer than seven bytes is refused.
INSTANTIATE_TEST_SUITE_P(
    Forms, VersionReply,
    ::testing::Values(VersionCase{"SevenBytes", {0xB5, 1, 4, 2, 1, 2, 3}, nullptr, -1},
                      VersionCase{"SubtypeTwo", {0xB5, 1, 4, 2, 1, 2, 3, 2}, nullptr, 2},
                      VersionCase{"SubtypeZero", {0xB5, 1, 4, 2, 1, 2, 3, 0}, nullptr, 0},
                      VersionCase{"SubtypeThree", {0xB5, 1, 4, 2, 1, 2, 3, 3}, nullptr, -1},
                      VersionCase{
                          "WrongFirstByte", {0xB4, 1, 4, 2, 1, 2, 3}, "Malformed version response", 0},
                      VersionCase{"SixBytes", {0xB5, 1, 4, 2, 1, 2}, "Malformed version response", 0}),
    [](const ::testing::TestParamInfo<VersionCase>& param) { return std::string(param.param.name); });

TEST(VersionCommand, SimulatedDeviceReportsItsConfiguredVersions)
{
    Simulation::SimulatedLowrigConfig config;
    config.systemVersion = {2, 0, 1};
    config.dspVersion = {1, 1, 9};
    config.subtype = 1;
    ProtocolHarness h({2000, 200}, 2, config);
    FirmwareVersionInfo info;
    ASSERT_TRUE(h.protocol->getFirmwareVersionInfo(info).ok);
    EXPECT_EQ(info, (FirmwareVersionInfo{2, 0, 1, 0, 1, 1, 9, 0, 1}));
}

TEST(VersionCommand, NackFailsWithoutTouchingTheLink)
{
    ProtocolHarness h;
    h.device.injectFault(VERSION_REQUEST, FaultAction::Nack);
    FirmwareVersionInfo info;
    EXPECT_EQ(messageOf(h.protocol->getFirmwareVersionInfo(info)), "Got NACK for version request");
    EXPECT_EQ(h.protocol->getLinkState(), Connected);
}

TEST(VersionCommand, AnAnswerLaterThanThePingTimeoutIsTakenWithinTheTransactionTimeout)
{
    Simulation::SimulatedLowrigConfig config;
    config.dspVersion = {3, 4, 5};
    ProtocolHarness h({30000, 50}, 2, config);
    // The delay of 300 exceeds the ping timeout of 50, so success shows that this query waits for
    // the transaction timeout.
    h.device.injectFault(VERSION_REQUEST, FaultAction::DelayReply, 1, 300);
    FirmwareVersionInfo info;
    ASSERT_TRUE(h.protocol->getFirmwareVersionInfo(info).ok);
    EXPECT_EQ((std::vector<int>{info.dspMajor, info.dspMinor, info.dspPatch}), (std::vector<int>{3, 4, 5}));
}

TEST(VersionCommand, TimeoutFailsWithoutTouchingTheLink)
{
    ProtocolHarness h({100, 1});
    h.device.injectFault(VERSION_REQUEST, FaultAction::DropReply);
    FirmwareVersionInfo info;
    EXPECT_EQ(messageOf(h.protocol->getFirmwareVersionInfo(info)), "Timeout");
    // Unlike a globals transfer, whose timeout fails the link, an unanswered version query leaves
    // it usable.
    EXPECT_EQ(h.protocol->getLinkState(), Connected);
}
