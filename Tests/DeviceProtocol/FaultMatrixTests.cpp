/*
 * Breaks one chosen step of a globals read, a globals write or a firmware transfer and checks how
 * the exchange ends. Each table row names the exchange, the message to disturb, the kind of fault
 * and the expected error text and link state. The test arms the fault on the simulated device,
 * runs the exchange on another thread and waits for it within a bound. Afterwards no transaction
 * may still be waiting, and where the device stayed silent, the timeout must really have run out.
 */
#include "ProtocolHarness.h"
#include "SimulatedDevice/DeviceFirmwareFormat.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace Tolvane;
using Simulation::FaultAction;

namespace
{
enum class Exchange
{
    ReadGlobals,
    WriteGlobals,
    Firmware,
};

// Cases whose fault leaves the device silent wait out this short timeout; every other case runs
// at the shipped timeouts and must end long before them. The ping timeout differs, so that an
// exchange waiting that one instead ends too soon.
constexpr unsigned dropTimeoutMs = 150;
// Applies to faults that the protocol notices by itself, such as a NACK, a bad packet or a detach.
constexpr auto answeredBound = std::chrono::seconds(10);

// The fault hits the message of type step that is the occurrence-th of its kind, counted from 1.
// ReadChunkDetach, for instance, detaches the device at the ninth ACK of a read, and the exchange
// must end with the lost text and a Failed link.
struct FaultCase
{
    const char* name;
    Exchange exchange;
    uint8_t step;
    unsigned occurrence;
    FaultAction action;
    // The complete expected error text, compared for equality.
    const char* failure;
    int linkState;
};

// Lets GoogleTest print a failing row by its name.
void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

// Starts the exchange and hands back only its Result; the globals read are dropped, because each
// row of the table is expected to fail.
Result run(TolvaneProtocol& protocol, Exchange exchange)
{
    switch (exchange)
    {
    case Exchange::ReadGlobals:
    {
        TolvaneData::GlobalsMap map;
        return protocol.getGlobals(map);
    }
    case Exchange::WriteGlobals:
        // One entry is enough, as the globals are sent as a block of fixed size: 1024 bytes in 17
        // chunks, whatever the number of entries. That is what makes a fault at the ninth chunk
        // possible.
        return protocol.setGlobals({{512, 0}});
    // The image builder adds 16 bytes to the 84 given. As the image takes two chunks, the second
    // FIRMWARE_DATA message is the last, which the FirmwareLastChunk rows rely on.
    case Exchange::Firmware:
        // 100 bytes: two chunks.
        return protocol.sendFirmware(
            Simulation::buildDeviceFirmwareImage(1, 3, 0, std::vector<uint8_t>(84, 1)), {});
    }
    // The cases above cover each enumerator and return; this line only gives the function a value
    // on the path behind the switch.
    return Result::success;
}

// Tells which faults end by timeout. Detach is not among them: it breaks off the wait at once, so
// its rows run at the shipped timeouts.
bool waitsOutTheTimeout(FaultAction action)
{
    return action == FaultAction::DropReply || action == FaultAction::DelayReply;
}

// Shared by reads and writes: a NACK to READ_REQUEST gives this text as well as one to
// TRANSFER_START. The link state differs, Failed for the read and Connected for the write.
const char* const startNack = "Got NACK waiting for TRANSFER_START";
const char* const readNack = "Got unexpected NACK during read transfer";
// Also expected for a refused firmware chunk; only the refusal of FIRMWARE_START has a text of its
// own.
const char* const writeNack = "Got NACK during write transfer";
const char* const firmwareStartNack = "Got NACK for firmware start";
const char* const timeout = "Timeout";
// Covers a detached device and short, overlong or garbage packets alike, since each of them fails
// the link under a waiting transaction.
const char* const lost = "Disconnect/error while waiting";
} // namespace

class FaultMatrix : public ::testing::TestWithParam<FaultCase>
{
};

// Of the rows in the table, only a NACK to TRANSFER_START or FIRMWARE_START leaves the link
// Connected, as the device refused before any data was sent. Once data is under way, a NACK fails
// the link too.
TEST_P(FaultMatrix, EndsWithItsFailureAndLinkStateAndLeavesNothingWaiting)
{
    const FaultCase c = GetParam();
    const bool silent = waitsOutTheTimeout(c.action);
    const ProtocolTimeouts timeouts = silent ? ProtocolTimeouts{dropTimeoutMs, 1} : ProtocolTimeouts{};
    // A good image makes the device restart; keep it on the bus for the length of the case.
    Simulation::SimulatedLowrigConfig config;
    config.detachAfterFirmwareMs = 60000;
    ProtocolHarness h(timeouts, 2, config);
    // Armed before the exchange starts, because the fault may belong to its very first message.
    h.device.injectFault(c.step, c.action, c.occurrence);

    // Taken before the thread starts, so the measured time includes the whole wait and cannot come
    // out shorter than it.
    const auto start = std::chrono::steady_clock::now();
    // Runs on another thread so that this one can limit its wait and report an exchange that does
    // not end.
    auto command = runAsync([&] { return run(*h.protocol, c.exchange); });
    // An answered fault ends the exchange at once, far below the shipped transaction timeout.
    ASSERT_EQ(command.wait_for(silent ? std::chrono::seconds(30) : answeredBound), std::future_status::ready);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const Result result = command.get();

    EXPECT_EQ(messageOf(result), c.failure);
    EXPECT_EQ(h.protocol->getLinkState(), c.linkState);
    // A failed exchange must also withdraw its transaction; one left behind could take the reply
    // meant for a later command.
    EXPECT_EQ(h.protocol->getWaitingTransactionCount(), 0u);
    if (silent)
    {
        // Only a lower bound is checked here. An exchange that used the ping timeout of 1 ms would
        // end well before 150 ms and fail this line.
        EXPECT_GE(elapsed, std::chrono::milliseconds(dropTimeoutMs));
    }
}

// Reading the 1024-byte globals: READ_REQUEST, then 17 ACKs answered by chunks and an 18th
// answered by TRANSFER_END. Writing them: TRANSFER_START, 17 chunks, TRANSFER_END. Firmware:
// FIRMWARE_START and two chunks.
INSTANTIATE_TEST_SUITE_P(
    Steps, FaultMatrix,
    ::testing::Values(
        FaultCase{"ReadRequestNack", Exchange::ReadGlobals, READ_REQUEST, 1, FaultAction::Nack, startNack,
                  Failed},
        FaultCase{"ReadRequestDrop", Exchange::ReadGlobals, READ_REQUEST, 1, FaultAction::DropReply, timeout,
                  Failed},
        FaultCase{"ReadRequestDetach", Exchange::ReadGlobals, READ_REQUEST, 1, FaultAction::Detach, lost,
                  Failed},
        FaultCase{"ReadChunkNack", Exchange::ReadGlobals, ACK, 1, FaultAction::Nack, readNack, Failed},
        FaultCase{"ReadChunkDrop", Exchange::ReadGlobals, ACK, 1, FaultAction::DropReply, timeout, Failed},
        FaultCase{"ReadChunkDetach", Exchange::ReadGlobals, ACK, 9, FaultAction::Detach, lost, Failed},
        FaultCase{"ReadRequestGarbage", Exchange::ReadGlobals, READ_REQUEST, 1, FaultAction::GarbagePacket,
                  lost, Failed},
        FaultCase{"ReadChunkShort", Exchange::ReadGlobals, ACK, 5, FaultAction::ShortPacket, lost, Failed},
        FaultCase{"ReadChunkGarbage", Exchange::ReadGlobals, ACK, 5, FaultAction::GarbagePacket, lost,
                  Failed},
        FaultCase{"ReadChunkOverlong", Exchange::ReadGlobals, ACK, 5, FaultAction::OverlongPacket, lost,
                  Failed},
        FaultCase{"ReadEndGarbage", Exchange::ReadGlobals, ACK, 18, FaultAction::GarbagePacket, lost, Failed},
        FaultCase{"ReadEndNack", Exchange::ReadGlobals, ACK, 18, FaultAction::Nack, readNack, Failed},
        FaultCase{"ReadEndDrop", Exchange::ReadGlobals, ACK, 18, FaultAction::DropReply, timeout, Failed},
        FaultCase{"ReadEndDetach", Exchange::ReadGlobals, ACK, 18, FaultAction::Detach, lost, Failed},
        FaultCase{"WriteStartNack", Exchange::WriteGlobals, TRANSFER_START, 1, FaultAction::Nack, startNack,
                  Connected},
        FaultCase{"WriteStartDrop", Exchange::WriteGlobals, TRANSFER_START, 1, FaultAction::DropReply,
                  timeout, Failed},
        FaultCase{"WriteStartDetach", Exchange::WriteGlobals, TRANSFER_START, 1, FaultAction::Detach, lost,
                  Failed},
        FaultCase{"WriteChunkNack", Exchange::WriteGlobals, TRANSFER_DATA, 1, FaultAction::Nack, writeNack,
                  Failed},
        FaultCase{"WriteChunkDrop", Exchange::WriteGlobals, TRANSFER_DATA, 1, FaultAction::DropReply, timeout,
                  Failed},
        FaultCase{"WriteChunkDetach", Exchange::WriteGlobals, TRANSFER_DATA, 9, FaultAction::Detach, lost,
                  Failed},
        FaultCase{"WriteStartShort", Exchange::WriteGlobals, TRANSFER_START, 1, FaultAction::ShortPacket,
                  lost, Failed},
        FaultCase{"WriteChunkShort", Exchange::WriteGlobals, TRANSFER_DATA, 5, FaultAction::ShortPacket, lost,
                  Failed},
        FaultCase{"WriteChunkGarbage", Exchange::WriteGlobals, TRANSFER_DATA, 5, FaultAction::GarbagePacket,
                  lost, Failed},
        FaultCase{"WriteChunkOverlong", Exchange::WriteGlobals, TRANSFER_DATA, 5, FaultAction::OverlongPacket,
                  lost, Failed},
        FaultCase{"WriteEndGarbage", Exchange::WriteGlobals, TRANSFER_END, 1, FaultAction::GarbagePacket,
                  lost, Failed},
        FaultCase{"WriteEndNack", Exchange::WriteGlobals, TRANSFER_END, 1, FaultAction::Nack, writeNack,
                  Failed},
        FaultCase{"WriteEndDrop", Exchange::WriteGlobals, TRANSFER_END, 1, FaultAction::DropReply, timeout,
                  Failed},
        FaultCase{"WriteEndDetach", Exchange::WriteGlobals, TRANSFER_END, 1, FaultAction::Detach, lost,
                  Failed},
        FaultCase{"FirmwareStartNack", Exchange::Firmware, FIRMWARE_START, 1, FaultAction::Nack,
                  firmwareStartNack, Connected},
        FaultCase{"FirmwareStartDrop", Exchange::Firmware, FIRMWARE_START, 1, FaultAction::DropReply, timeout,
                  Failed},
        FaultCase{"FirmwareStartDetach", Exchange::Firmware, FIRMWARE_START, 1, FaultAction::Detach, lost,
                  Failed},
        FaultCase{"FirmwareChunkNack", Exchange::Firmware, FIRMWARE_DATA, 1, FaultAction::Nack, writeNack,
                  Failed},
        FaultCase{"FirmwareChunkDrop", Exchange::Firmware, FIRMWARE_DATA, 1, FaultAction::DropReply, timeout,
                  Failed},
        FaultCase{"FirmwareChunkDetach", Exchange::Firmware, FIRMWARE_DATA, 1, FaultAction::Detach, lost,
                  Failed},
        FaultCase{"FirmwareChunkGarbage", Exchange::Firmware, FIRMWARE_DATA, 1, FaultAction::GarbagePacket,
                  lost, Failed},
        FaultCase{"FirmwareLastChunkNack", Exchange::Firmware, FIRMWARE_DATA, 2, FaultAction::Nack, writeNack,
                  Failed},
        FaultCase{"FirmwareLastChunkDrop", Exchange::Firmware, FIRMWARE_DATA, 2, FaultAction::DropReply,
                  timeout, Failed},
        FaultCase{"FirmwareLastChunkDetach", Exchange::Firmware, FIRMWARE_DATA, 2, FaultAction::Detach, lost,
                  Failed}),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.name); });
