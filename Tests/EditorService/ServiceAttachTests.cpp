/*
 * Attaches a simulated device to the service and checks how the refresh that follows ends: Idle,
 * FirmwareUpdateRequired or ErrorState. start() takes the device's configuration, the timings and
 * a function that puts data or faults on the device. The refresh runs apart from the test's
 * thread, so a test waits for its end before it looks at the recorded states, the service's
 * answers, the written reports or the log.
 */
#include "Await.h"
#include "DeviceProtocol/TolvaneMessages.h"
#include "ServiceHarness.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ServiceTesting;
using Lowrig::LowrigEditorService;
using Tolvane::TolvaneData::FirmwareVersionInfo;

namespace
{

// Sets the DSP version alone; the rest of the configuration keeps its defaults.
Simulation::SimulatedLowrigConfig deviceWithDSP(uint8_t major, uint8_t minor, uint8_t patch)
{
    Simulation::SimulatedLowrigConfig config;
    config.dspVersion = {major, minor, patch};
    return config;
}

} // namespace

namespace Simulation
{
// GoogleTest finds this through the argument's namespace, so it must stay in Simulation. Without
// the casts to int, byte-sized fields would be streamed as characters.
void PrintTo(const FirmwareVersion& version, std::ostream* os)
{
    *os << int(version.major) << "." << int(version.minor) << "." << int(version.patch);
}
} // namespace Simulation

class ServiceAttach : public ServiceTest
{
};

// Adds the version parameter to the same harness the plain tests use.
class ServiceAttachCurrentDevice : public ServiceTest,
                                   public testing::WithParamInterface<Simulation::FirmwareVersion>
{
};

TEST_P(ServiceAttachCurrentDevice, IsRefreshedWithItsGlobalsAndNamesReadAndOneNotifySent)
{
    const Simulation::FirmwareVersion dsp = GetParam();
    start(deviceWithDSP(dsp.major, dsp.minor, dsp.patch), shortTimings().service,
          [](Simulation::SimulatedLowrigDevice& target)
          {
              // Globals are set as the raw bits of a float, even for AmpType2, whose value is an
              // integer choice.
              target.setGlobals({{Lowrig::LevelDb, bitsOf(-6.5f)}, {Lowrig::AmpType2, bitsOf(4.0f)}});
              for (unsigned slot = 0; slot < 3; ++slot)
                  target.setCabinetName(slot, "Cab " + std::to_string(slot));
          });
    ASSERT_TRUE(awaitAttachRefreshEnd(LowrigEditorService::Idle));

    // Compared as a whole, so a missing, extra or reordered report fails the test. The first Idle
    // comes from connecting, the last from the finished refresh, and Refreshing is reported twice
    // in between.
    EXPECT_EQ(record.states(),
              (std::vector<State>{LowrigEditorService::Idle, LowrigEditorService::Refreshing,
                                  LowrigEditorService::Refreshing, LowrigEditorService::Idle}));
    // The second dataRefreshed follows the Idle report; the notify message follows both.
    EXPECT_EQ(device->notifyCount(), 1);
    EXPECT_EQ(record.dataRefreshedCount(), 2);
    for (unsigned slot = 0; slot < 3; ++slot)
        EXPECT_EQ(service().getCabinetName(slot), "Cab " + std::to_string(slot));
    Lowrig::ParameterValue level;
    ASSERT_TRUE(service().getParameterValue(Lowrig::LevelDb, level).ok);
    EXPECT_EQ(level, (Lowrig::ParameterValue{Lowrig::ParameterValue::Float, -6.5}));
    FirmwareVersionInfo version;
    EXPECT_TRUE(service().getFirmwareVersionInfo(version));
    EXPECT_EQ(version.dspMajor, dsp.major);
    EXPECT_EQ(version.dspMinor, dsp.minor);
    EXPECT_EQ(version.dspPatch, dsp.patch);
    // deviceWithDSP leaves the system version alone, so 1.4 is the simulated device's default.
    EXPECT_EQ(version.systemMajor, 1);
    EXPECT_EQ(version.systemMinor, 4);
}

// 1.2.0 is accepted, while 1.1.9 is refused in a test below. 2.0.1 shows that the major number
// decides first, since its minor number is lower than that of 1.2.0.
INSTANTIATE_TEST_SUITE_P(DSPVersions, ServiceAttachCurrentDevice,
                         testing::Values(Simulation::FirmwareVersion{1, 2, 0},
                                         Simulation::FirmwareVersion{1, 3, 0},
                                         Simulation::FirmwareVersion{2, 0, 1}),
                         [](const testing::TestParamInfo<Simulation::FirmwareVersion>& param)
                         {
                             const auto& v = param.param;
                             // Test names may not contain dots, so the parts are joined by
                             // underscores.
                             return "Dsp" + std::to_string(v.major) + "_" + std::to_string(v.minor) + "_" +
                                    std::to_string(v.patch);
                         });

TEST_F(ServiceAttach, WithoutADeviceTheQueriesGiveDefaults)
{
    startApplication();
    EXPECT_EQ(service().getState(), LowrigEditorService::NotConnected);
    EXPECT_EQ(service().getErrorMessage(), "");
    Lowrig::ParameterValue value;
    // The query succeeds with no device attached and gives the parameter's default, 2 for
    // AmpType2.
    ASSERT_TRUE(service().getParameterValue(Lowrig::AmpType2, value).ok);
    EXPECT_EQ(value, (Lowrig::ParameterValue{Lowrig::ParameterValue::Integer, 2}));
    EXPECT_EQ(service().getCabinetName(0), "?");
    FirmwareVersionInfo version;
    // Filled in beforehand to show that the failing call still resets the caller's structure
    // instead of leaving it untouched.
    version.dspMajor = 7;
    EXPECT_FALSE(service().getFirmwareVersionInfo(version));
    EXPECT_EQ(version, FirmwareVersionInfo{});
    EXPECT_TRUE(record.states().empty());
}

// The patch number 9 does not make up for the minor number 1. The refresh stops at the version
// check: no data is reported, the name stays unknown and no notify message is sent.
TEST_F(ServiceAttach, ADeviceWithOldDSPFirmwareNeedsAnUpdateAndNothingIsRead)
{
    start(deviceWithDSP(1, 1, 9));
    ASSERT_TRUE(awaitAttachRefreshEnd(LowrigEditorService::FirmwareUpdateRequired));
    EXPECT_EQ(record.states(), (std::vector<State>{LowrigEditorService::Idle, LowrigEditorService::Refreshing,
                                                   LowrigEditorService::Refreshing,
                                                   LowrigEditorService::FirmwareUpdateRequired}));
    EXPECT_EQ(record.dataRefreshedCount(), 0);
    EXPECT_EQ(service().getCabinetName(0), "?");
    EXPECT_EQ(device->notifyCount(), 0);
}

// With all three replies dropped, the version stays at its defaults and the refresh ends as it
// does for old firmware, not in ErrorState.
TEST_F(ServiceAttach, ADeviceThatDoesNotAnswerTheVersionQueryNeedsAnUpdate)
{
    // Created before start() so that it catches what is logged during the attach.
    CapturedLog log;
    start({}, shortTimings().service,
          [](Simulation::SimulatedLowrigDevice& target)
          {
              // The query and its two retries.
              for (int attempt = 0; attempt < 3; ++attempt)
                  target.injectFault(Tolvane::VERSION_REQUEST, Simulation::FaultAction::DropReply);
          });
    ASSERT_TRUE(awaitAttachRefreshEnd(LowrigEditorService::FirmwareUpdateRequired));
    EXPECT_EQ(record.dataRefreshedCount(), 0);
    FirmwareVersionInfo version;
    service().getFirmwareVersionInfo(version);
    EXPECT_EQ(version, FirmwareVersionInfo{});
    EXPECT_TRUE(
        contains(log.text(), "WARNING: Failed to get version information - assuming invalid version"));
}

TEST_F(ServiceAttach, ADeviceThatNacksThePingIsAnError)
{
    // The ping is refused rather than left without a reply, and the refresh ends with the message
    // for a device that does not answer.
    start({}, shortTimings().service,
          [](Simulation::SimulatedLowrigDevice& target)
          { target.injectFault(Tolvane::PING, Simulation::FaultAction::Nack); });
    ASSERT_TRUE(awaitAttachRefreshEnd(LowrigEditorService::ErrorState));
    EXPECT_EQ(service().getErrorMessage(), "The device does not answer");
}

// Uses the same refused ping but looks at the bus: the reports written to the device must contain
// no version request, so the refresh gave up before that step.
TEST_F(ServiceAttach, ADeviceThatDoesNotAnswerThePingIsNotAskedForItsVersion)
{
    start({}, shortTimings().service,
          [](Simulation::SimulatedLowrigDevice& target)
          { target.injectFault(Tolvane::PING, Simulation::FaultAction::Nack); });
    ASSERT_TRUE(awaitAttachRefreshEnd(LowrigEditorService::ErrorState));
    const auto written = bus.writtenReports(device->currentDeviceID());
    // With no reports at all the loop below would pass without checking anything.
    ASSERT_FALSE(written.empty());
    for (const auto& report : written)
        EXPECT_NE(report.at(1), Tolvane::VERSION_REQUEST);
}

TEST_F(ServiceAttach, ADeviceThatCannotBeReadShowsTheRefreshFailure)
{
    CapturedLog log;
    start({}, shortTimings().service,
          [](Simulation::SimulatedLowrigDevice& target)
          { target.injectFault(Tolvane::READ_REQUEST, Simulation::FaultAction::Nack); });
    // Waits for the message, not just for ErrorState. Two errors are logged on this path, and the
    // state alone could be seen while the message is still the one about the globals.
    ASSERT_TRUE(
        awaitCondition([&] { return service().getErrorMessage() == "Failed to refresh current state"; }));
    EXPECT_EQ(service().getState(), LowrigEditorService::ErrorState);
    const std::string text = log.text();
    EXPECT_TRUE(contains(text, "ERROR: EdSvc error: Failed to get globals"));
    EXPECT_TRUE(contains(text, "ERROR: EdSvc error: Failed to refresh current state"));
}

TEST_F(ServiceAttach, TheAttachLogsTheVersions)
{
    CapturedLog log;
    Simulation::SimulatedLowrigConfig config = deviceWithDSP(1, 2, 3);
    config.subtype = 2;
    start(config);
    ASSERT_TRUE(awaitAttachRefreshEnd(LowrigEditorService::Idle));
    const std::string text = log.text();
    EXPECT_TRUE(contains(text, "DEBUG: connect\n"));
    EXPECT_TRUE(contains(text, "DEBUG: Starting refresh\n"));
    EXPECT_TRUE(contains(text, "DEBUG: LowrigEditorService: System version: 1.4.0\n"));
    // The newline is part of the match, so the version must end there; 1.2.30 would not pass for
    // 1.2.3.
    EXPECT_TRUE(contains(text, "DEBUG: LowrigEditorService: DSP version: 1.2.3\n"));
    EXPECT_TRUE(contains(text, "DEBUG: LowrigEditorService: Device subtype: 2\n"));
}
