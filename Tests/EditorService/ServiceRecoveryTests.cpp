/*
 * Breaks single answers of a simulated device and checks that the service recovers the link and
 * ends in the expected state. A fault is placed with injectFault() on a message type, and the test
 * then waits on the listener record for the task's end. The same five faults run against the
 * version query at connect, against the start of a restore transfer and against its end; further
 * tests cover a version query refused three times, a lost last firmware answer and a restore
 * refused for its samples. The restore tests compare what the service reports with what the device
 * really holds.
 */
#include "Await.h"
#include "DeviceProtocol/TolvaneMessages.h"
#include "Launch/DeviceStack.h"
#include "ServiceHarness.h"
#include "ShortTimings.h"
#include "SimulatedDevice/DeviceWire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <optional>

using namespace ServiceTesting;
using Lowrig::LowrigEditorService;
using Simulation::FaultAction;
using Tolvane::TolvaneData::GlobalsMap;
using Tolvane::TolvaneData::LowrigArchive;

namespace
{

// The shipped waits of the service and its firmware minimum.
Lowrig::ServiceConfig shippedServiceConfig()
{
    return Lowrig::DeviceTimings{}.service;
}

// One way an answer can go wrong. The name becomes the end of the test's name, so it must be
// unique in the list and hold no spaces; delayMs counts only for DelayReply, the others pass 0.
struct FaultCase
{
    const char* name;
    FaultAction action;
    int delayMs;
};

std::string faultName(const testing::TestParamInfo<FaultCase>& info)
{
    return info.param.name;
}

// Longer than the transaction timeout of the tests: the answer comes after the host gave up.
constexpr int lateMs = 4000;

const FaultCase replyFaults[] = {
    {"Refused", FaultAction::Nack, 0},         {"Lost", FaultAction::DropReply, 0},
    {"Late", FaultAction::DelayReply, lateMs}, {"Garbled", FaultAction::GarbagePacket, 0},
    {"Short", FaultAction::ShortPacket, 0},
};

} // namespace

// WithParamInterface rather than TestWithParam: ServiceTest is a testing::Test already, as the
// TEST_F cases show, and a second such base would be ambiguous.
class ServiceVersionQueryFault : public ServiceTest, public testing::WithParamInterface<FaultCase>
{
};

TEST_P(ServiceVersionQueryFault, AtConnectIsAskedAgainAndTheCurrentDeviceIsRefreshed)
{
    const FaultCase fault = GetParam();
    // The fault goes in through the setup function, as the version query is sent during the
    // connect itself and a later injection could miss it. The 1 picks the first query.
    start({}, shippedServiceConfig(),
          [&](Simulation::SimulatedLowrigDevice& target)
          { target.injectFault(Tolvane::VERSION_REQUEST, fault.action, 1, fault.delayMs); });
    ASSERT_TRUE(
        awaitCondition([&] { return !record.connectRefreshEnds().empty(); }, std::chrono::seconds(20)));

    // The first refresh itself must succeed, not a later one that made up for it.
    const auto end = record.connectRefreshEnds().front();
    EXPECT_TRUE(end.result.ok) << end.result.message;
    EXPECT_EQ(service().getState(), LowrigEditorService::Idle) << service().getErrorMessage();
    // Asks about the whole history: a short pass through either state would fail, even though Idle
    // came in the end.
    EXPECT_FALSE(record.heard(LowrigEditorService::FirmwareUpdateRequired));
    EXPECT_FALSE(record.heard(LowrigEditorService::ErrorState));
    Tolvane::TolvaneData::FirmwareVersionInfo version;
    ASSERT_TRUE(service().getFirmwareVersionInfo(version));
    EXPECT_EQ(version.dspMajor, device->dspVersion().major);
    EXPECT_EQ(version.dspMinor, device->dspVersion().minor);
    EXPECT_EQ(version.dspPatch, device->dspVersion().patch);
    expectServiceHoldsTheDevicesParameters();
}

INSTANTIATE_TEST_SUITE_P(OneReply, ServiceVersionQueryFault, testing::ValuesIn(replyFaults), faultName);

TEST_F(ServiceTest, ADeviceThatNeverAnswersTheVersionQueryIsAskedThreeTimesAndNeedsAnUpdate)
{
    CapturedLog log;
    start({}, shortTimings().service,
          [](Simulation::SimulatedLowrigDevice& target)
          {
              for (int attempt = 0; attempt < 3; ++attempt)
                  target.injectFault(Tolvane::VERSION_REQUEST, FaultAction::Nack);
          });
    ASSERT_TRUE(awaitAttachRefreshEnd(LowrigEditorService::FirmwareUpdateRequired));
    const std::string text = log.text();
    size_t asked = 0;
    for (size_t at = text.find("asking again"); at != std::string::npos;
         at = text.find("asking again", at + 1))
        ++asked;
    // The first ask is not a repeat: three asks give two such lines.
    EXPECT_EQ(asked, 2u);
    EXPECT_TRUE(contains(text, "WARNING: Failed to get version information - assuming invalid version"));
}

namespace
{

// The device before the restore, and the archive the restore writes: globals, then slots 0 and 1.
const GlobalsMap oldGlobals = {{Lowrig::LevelDb, bitsOf(-9.0f)}, {Lowrig::AmpType1, bitsOf(1.0f)}};
// Both values differ from the old ones, so equality with this map shows that the restore wrote the
// globals.
const GlobalsMap restoredGlobals = {{Lowrig::LevelDb, bitsOf(-2.0f)}, {Lowrig::AmpType1, bitsOf(4.0f)}};

LowrigArchive twoCabinetArchive()
{
    LowrigArchive archive;
    archive.globals = std::make_unique<GlobalsMap>(restoredGlobals);
    for (int slot : {0, 1})
    {
        archive.cabinets.push_back({slot, {}});
        archive.cabinets.back().cabinet.name = "Restored " + std::to_string(slot);
        archive.cabinets.back().cabinet.samples.fill(0.125f * static_cast<float>(slot + 1));
    }
    return archive;
}

// Hears the restore's report on the worker thread.
class RestoreEnd
{
public:
    // The function keeps a pointer to this object, which must therefore outlive the restore; that
    // is why the tests wait for the task's end while it is in scope.
    LowrigEditorService::RestoreEndedFunction function()
    {
        return [this](const LowrigEditorService::RestoreReport& report)
        {
            std::lock_guard<std::mutex> guard(lock);
            heard = report;
        };
    }
    std::optional<LowrigEditorService::RestoreReport> get()
    {
        std::lock_guard<std::mutex> guard(lock);
        return heard;
    }

private:
    std::mutex lock;
    std::optional<LowrigEditorService::RestoreReport> heard;
};

} // namespace

class ServiceRestoreFault : public ServiceTest, public testing::WithParamInterface<FaultCase>
{
};

// The fourth transfer the restore starts is slot 1's samples (globals, slot 0's samples and name
// come first).
TEST_P(ServiceRestoreFault, RecoversTheLinkReadsTheDeviceAndEndsIdleWithAReportOfWhatWasWritten)
{
    const FaultCase fault = GetParam();
    startAndAwait(LowrigEditorService::Idle, {}, shortTimings().service,
                  [](Simulation::SimulatedLowrigDevice& target)
                  {
                      target.setGlobals(oldGlobals);
                      for (unsigned slot = 0; slot < 3; ++slot)
                          target.setCabinetName(slot, "Old " + std::to_string(slot));
                  });
    // Injected only once the service is idle, so that the count of 4 begins with the restore's
    // transfers and not with any of the connect.
    device->injectFault(Tolvane::TRANSFER_START, fault.action, 4, fault.delayMs);
    RestoreEnd restoreEnd;
    const auto restore = service().beginRestore(twoCabinetArchive(), {}, {}, restoreEnd.function());
    ASSERT_TRUE(awaitEnd(restore, std::chrono::seconds(20)));

    EXPECT_STREQ(record.endOf(restore.task)->result.message, "Failed to set cabinet data");
    const auto report = restoreEnd.get();
    ASSERT_TRUE(report.has_value());
    EXPECT_FALSE(report->complete);
    EXPECT_TRUE(report->globalsWritten);
    // Slot 0 got both samples and name; slot 1 failed before its samples were through, so it
    // counts neither as written nor as a samples-only slot.
    EXPECT_EQ(report->cabinetsWritten, std::vector<int32_t>{0});
    EXPECT_EQ(report->samplesOnlySlot, -1);
    EXPECT_STREQ(report->failure, "Failed to set cabinet data");
    // Where the window offers to put the earlier state back.
    EXPECT_EQ(service().getState(), LowrigEditorService::Idle) << service().getErrorMessage();
    EXPECT_EQ(device->globals(), restoredGlobals);
    EXPECT_EQ(device->cabinetName(0), "Restored 0");
    EXPECT_EQ(device->cabinetName(1), "Old 1");
    // The service must have read the device again: its names are now Restored 0, Old 1 and Old 2,
    // not the archive's.
    for (unsigned slot = 0; slot < 3; ++slot)
        EXPECT_EQ(service().getCabinetName(slot), device->cabinetName(slot));
    expectServiceHoldsTheDevicesParameters();
}

INSTANTIATE_TEST_SUITE_P(SlotOneSamples, ServiceRestoreFault, testing::ValuesIn(replyFaults), faultName);

// Derived with nothing added, only to get a suite of its own, so that its test and its faults are
// instantiated apart from the base's.
class ServiceRestoreEndFault : public ServiceRestoreFault
{
};

// The answer to the end of slot 1's samples goes wrong: the device may hold them, the report says
// only what was confirmed.
TEST_P(ServiceRestoreEndFault, RecoversTheLinkAndReportsOnlyWhatWasConfirmed)
{
    const FaultCase fault = GetParam();
    startAndAwait(LowrigEditorService::Idle, {}, shortTimings().service,
                  [](Simulation::SimulatedLowrigDevice& target)
                  {
                      for (unsigned slot = 0; slot < 3; ++slot)
                          target.setCabinetName(slot, "Old " + std::to_string(slot));
                  });
    // Ends are counted like starts: globals, slot 0's samples, slot 0's name, then slot 1's
    // samples as the fourth.
    device->injectFault(Tolvane::TRANSFER_END, fault.action, 4, fault.delayMs);
    RestoreEnd restoreEnd;
    const auto restore = service().beginRestore(twoCabinetArchive(), {}, {}, restoreEnd.function());
    ASSERT_TRUE(awaitEnd(restore, std::chrono::seconds(20)));

    const auto report = restoreEnd.get();
    ASSERT_TRUE(report.has_value());
    EXPECT_FALSE(report->complete);
    EXPECT_EQ(report->cabinetsWritten, std::vector<int32_t>{0});
    EXPECT_EQ(report->samplesOnlySlot, -1);
    EXPECT_EQ(service().getState(), LowrigEditorService::Idle) << service().getErrorMessage();
    EXPECT_EQ(device->cabinetName(1), "Old 1");
    for (unsigned slot = 0; slot < 3; ++slot)
        EXPECT_EQ(service().getCabinetName(slot), device->cabinetName(slot));
}

INSTANTIATE_TEST_SUITE_P(SlotOneSamplesEnd, ServiceRestoreEndFault, testing::ValuesIn(replyFaults),
                         faultName);

TEST_F(ServiceTest, AFirmwareDownloadWhoseLastAnswerIsLostWaitsForTheRestartAndReportsNoError)
{
    startAndAwait(LowrigEditorService::Idle, {}, shippedServiceConfig());
    const std::vector<uint8_t> image = firmwareImage(1, 2, 4);
    // Rounded up, as a last partial chunk is a message too: an image of two payloads and one byte
    // gives 3. The fault therefore hits the answer to the last chunk.
    const unsigned chunks = static_cast<unsigned>((image.size() + Simulation::Wire::maxPayload - 1) /
                                                  Simulation::Wire::maxPayload);
    device->injectFault(Tolvane::FIRMWARE_DATA, FaultAction::DropReply, chunks);
    // The record already holds the connect's states; this index cuts them off below.
    const size_t statesBefore = record.states().size();
    const auto update = service().beginFirmwareUpdate(archiveWith(image), {});

    // Waits for the refresh that follows the update, not just for the update's own end.
    ASSERT_TRUE(awaitEndOfTaskStartedBy(update));
    EXPECT_TRUE(record.endOf(update.task)->result.ok) << record.endOf(update.task)->result.message;
    EXPECT_TRUE(record.endOfTaskStartedBy(update.task)->result.ok);
    EXPECT_EQ(service().getState(), LowrigEditorService::Idle);
    EXPECT_EQ(device->restartCount(), 1);
    const auto heard = record.states();
    // Compared as a whole, so an ErrorState anywhere between the update and the final Idle fails
    // the test.
    EXPECT_EQ(
        std::vector<State>(heard.begin() + static_cast<std::ptrdiff_t>(statesBefore), heard.end()),
        (std::vector<State>{LowrigEditorService::UpdatingFirmware, LowrigEditorService::UpdatingFirmware,
                            LowrigEditorService::AwaitingReconnect, LowrigEditorService::Idle,
                            LowrigEditorService::Refreshing, LowrigEditorService::Refreshing,
                            LowrigEditorService::Idle}));
    EXPECT_EQ(service().getErrorMessage(), "");
    Tolvane::TolvaneData::FirmwareVersionInfo version;
    ASSERT_TRUE(service().getFirmwareVersionInfo(version));
    EXPECT_EQ(version.dspMinor, 2);
    EXPECT_EQ(version.dspPatch, 4);
}

TEST_F(ServiceTest, ARestoreOfCabinetsWithSamplesThatAreNotFiniteIsRefusedBeforeAnythingIsWritten)
{
    startAndAwait(LowrigEditorService::Idle);
    const auto id = device->currentDeviceID();
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(bad);
        LowrigArchive archive = twoCabinetArchive();
        archive.cabinets[1].cabinet.name = "8x10 SVT";
        // The bad value sits deep in the second cabinet, so a check of only the first cabinet or
        // the first sample would miss it.
        archive.cabinets[1].cabinet.samples[700] = bad;
        const size_t writesBefore = bus.writtenReports(id).size();
        const size_t statesBefore = record.states().size();

        EXPECT_EQ(LowrigEditorService::restoreRefusal(archive),
                  "Cabinet 1 (\"8x10 SVT\") of the backup holds samples that are not finite numbers (NaN or "
                  "infinity): nothing was written to the device.");
        const auto refused = service().beginRestore(archive, {});
        EXPECT_FALSE(refused.ok);
        EXPECT_STREQ(refused.message, "The backup holds samples that are not finite numbers");
        // No task was started, and the counts below show that neither a report nor a state change
        // went out.
        EXPECT_EQ(refused.task, 0u);
        EXPECT_EQ(bus.writtenReports(id).size(), writesBefore);
        EXPECT_EQ(record.states().size(), statesBefore);
        EXPECT_EQ(service().getState(), LowrigEditorService::Idle);
    }
    // Without the bad value the archive gives no refusal, so the check does not turn down every
    // restore.
    EXPECT_EQ(LowrigEditorService::restoreRefusal(twoCabinetArchive()), "");
}
