/*
 * Checks, for each pairing of nine service states with six operations, whether the service accepts
 * or refuses the operation. The fixture drives the service into the wanted state, starts the
 * operation and compares the ticket, the state and the recorded state changes with a table-like
 * expectation. Tasks that must stay running are blocked at a shared gate inside their progress
 * callback, so the state cannot move on while the second operation is tried.
 */
#include "Await.h"
#include "DeviceProtocol/TolvaneMessages.h"
#include "ServiceHarness.h"

#include <gtest/gtest.h>

using namespace ServiceTesting;
using Lowrig::LowrigEditorService;
using Tolvane::TolvaneData::LowrigArchive;

namespace
{

// The order of the enumerators matters: expectationFor uses their values as indices into its array
// of busy states.
enum class Operation
{
    Refresh,
    SetParameter,
    Backup,
    Restore,
    FirmwareUpdate,
    SetCabinet
};

const char* nameOf(Operation operation)
{
    switch (operation)
    {
    case Operation::Refresh:
        return "Refresh";
    case Operation::SetParameter:
        return "SetParameter";
    case Operation::Backup:
        return "Backup";
    case Operation::Restore:
        return "Restore";
    case Operation::FirmwareUpdate:
        return "FirmwareUpdate";
    case Operation::SetCabinet:
        return "SetCabinet";
    }
    return "?";
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Operation; failures then show a name instead of raw bytes.
void PrintTo(Operation operation, std::ostream* os)
{
    *os << nameOf(operation);
}

// Holds one cabinet for slot 0 and no globals. The SetCabinet case writes slot 1, so a running
// restore cannot disturb its name check.
LowrigArchive oneCabinetArchive()
{
    LowrigArchive archive;
    archive.cabinets.push_back({0, {}});
    archive.cabinets.back().cabinet.name = "Restored";
    return archive;
}

Tolvane::TolvaneData::Cabinet writtenCabinet()
{
    Tolvane::TolvaneData::Cabinet cabinet;
    cabinet.name = "Written";
    return cabinet;
}

// The state an allowed operation enters, or the failure text of a refused one.
struct Expectation
{
    // When false, busyState just repeats the current state and refusal holds the text; when true,
    // refusal is null.
    bool allowed;
    State busyState;
    const char* refusal;
};

// The order of the checks decides the result. For ErrorState, FirmwareUpdate passes the third
// check and yields UpdatingFirmware, while Backup falls through to the busy text although no task
// is running.
Expectation expectationFor(State state, Operation operation)
{
    // One entry per Operation, in enumerator order. SetParameter maps to Idle because a parameter
    // write has no busy state of its own.
    const State busyStates[] = {LowrigEditorService::Refreshing,       LowrigEditorService::Idle,
                                LowrigEditorService::BackingUp,        LowrigEditorService::Restoring,
                                LowrigEditorService::UpdatingFirmware, state};
    const State busyState = busyStates[static_cast<int>(operation)];
    // Must come before the connection check, since a cabinet write is accepted even in
    // NotConnected.
    if (operation == Operation::SetCabinet)
        return {true, state, nullptr};
    if (state == LowrigEditorService::NotConnected)
        return {false, state, "Cannot start task while not connected"};
    const bool updateAllowed =
        state == LowrigEditorService::FirmwareUpdateRequired || state == LowrigEditorService::ErrorState;
    if (state == LowrigEditorService::Idle || (operation == Operation::FirmwareUpdate && updateAllowed))
        return {true, busyState, nullptr};
    return {false, state, "Cannot start task while busy"};
}

using BusyCase = std::tuple<State, Operation>;

} // namespace

class ServiceBusyRules : public ServiceTest, public testing::WithParamInterface<BusyCase>
{
protected:
    // Brings the service into state with a device attached (or none for NotConnected); a running
    // task is held at its gate.
    void enter(State state)
    {
        Lowrig::ServiceConfig config = shortTimings().service;
        Simulation::SimulatedLowrigConfig deviceConfig;
        switch (state)
        {
        case LowrigEditorService::NotConnected:
            startApplication();
            return;
        case LowrigEditorService::Refreshing:
            // Ten minutes of settling keep the attach refresh from finishing during the test.
            config.settleMs = 600000;
            start(deviceConfig, config);
            // An attach reports Idle, Refreshing and Refreshing; the fourth state would be the
            // Idle that ends the refresh.
            ASSERT_TRUE(awaitCondition([&] { return record.states().size() == 3; }));
            return;
        case LowrigEditorService::FirmwareUpdateRequired:
            deviceConfig.dspVersion = {1, 1, 9};
            startAndAwait(state, deviceConfig);
            return;
        case LowrigEditorService::ErrorState:
            // With PING refused, the attach refresh ends in ErrorState instead of Idle.
            start(deviceConfig, config,
                  [](Simulation::SimulatedLowrigDevice& target)
                  { target.injectFault(Tolvane::PING, Simulation::FaultAction::Nack); });
            ASSERT_TRUE(awaitAttachRefreshEnd(state));
            return;
        // The remaining states are reached from Idle, by starting a task in the second switch.
        default:
            startAndAwait(LowrigEditorService::Idle, deviceConfig, config);
            break;
        }
        // Passed as the progress callback, so the task blocks inside its own body until the gate
        // opens.
        const auto hold = [this](double)
        {
            gate.pass();
        };
        switch (state)
        {
        case LowrigEditorService::BackingUp:
            ASSERT_TRUE(service().beginBackup(hold, [](const LowrigArchive&) {}).ok);
            break;
        case LowrigEditorService::Restoring:
            ASSERT_TRUE(service().beginRestore(oneCabinetArchive(), hold).ok);
            break;
        case LowrigEditorService::UpdatingFirmware:
            ASSERT_TRUE(service().beginFirmwareUpdate(archiveWith(firmwareImage(1, 2, 5)), hold).ok);
            break;
        case LowrigEditorService::AwaitingReconnect:
            // The application does not look, so the restart goes unseen.
            app->setScanning(false);
            // No hold here: the update has to run through to the device's restart to reach
            // AwaitingReconnect.
            ASSERT_TRUE(service().beginFirmwareUpdate(archiveWith(firmwareImage(1, 2, 5)), {}).ok);
            ASSERT_TRUE(awaitState(state));
            // Returns early because no task stops at the gate, and the wait below would fail.
            return;
        default:
            return;
        }
        // Once the gate is reached, the task body is known to be running and not just queued.
        ASSERT_TRUE(awaitCondition([&] { return gate.reached(); }));
    }

    // Starts the operation with empty progress callbacks, so that only the task begun by enter can
    // stop at the gate.
    LowrigEditorService::TaskTicket call(Operation operation)
    {
        switch (operation)
        {
        case Operation::Refresh:
            return service().beginRefreshAll(false);
        case Operation::SetParameter:
            return service().setParameterValue(Lowrig::AmpType1, {Lowrig::ParameterValue::Integer, 3});
        case Operation::Backup:
            return service().beginBackup({}, [](const LowrigArchive&) {});
        case Operation::Restore:
            return service().beginRestore(oneCabinetArchive(), {});
        case Operation::FirmwareUpdate:
            return service().beginFirmwareUpdate(archiveWith(firmwareImage(1, 2, 5)), {});
        case Operation::SetCabinet:
            return service().setCabinet(1, writtenCabinet());
        }
        return Tolvane::Result::success;
    }
};

TEST_P(ServiceBusyRules, AllowOrRefuseEachOperation)
{
    const auto [state, operation] = GetParam();
    // An ASSERT inside enter only returns from enter; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(enter(state));
    ASSERT_EQ(service().getState(), state);
    // Taken after enter and before the call, so this count is also the index of the first state
    // the operation reports.
    const size_t statesBefore = record.states().size();
    const Expectation expected = expectationFor(state, operation);

    const LowrigEditorService::TaskTicket result = call(operation);

    if (!expected.allowed)
    {
        EXPECT_FALSE(result.ok);
        // Task number 0 means that no task was queued.
        EXPECT_EQ(result.task, 0u);
        EXPECT_STREQ(result.message, expected.refusal);
        EXPECT_EQ(service().getState(), state);
        EXPECT_EQ(record.states().size(), statesBefore);
        return;
    }
    EXPECT_TRUE(result.ok);
    if (operation == Operation::SetCabinet)
    {
        // Queued without a state change of its own.
        EXPECT_EQ(record.states().size(), statesBefore);
        // Only in Idle is the cabinet really sent, so only there is there an end to wait for.
        if (state == LowrigEditorService::Idle)
        {
            ASSERT_TRUE(awaitEnd(result));
            EXPECT_EQ(service().getCabinetName(1), "Written");
            EXPECT_EQ(device->cabinetName(1), "Written");
            return;
        }
        // Nothing is queued: the device is read again after the running task instead.
        EXPECT_EQ(result.task, 0u);
        // In NotConnected only the application was started, so there is no device to ask.
        if (device)
        {
            EXPECT_NE(device->cabinetName(1), "Written");
        }
        return;
    }
    EXPECT_NE(result.task, 0u);
    // One copy serves both checks, as the running task may add states meanwhile. There is no wait:
    // the busy state must already be reported when the call returns.
    const auto heard = record.states();
    ASSERT_GT(heard.size(), statesBefore);
    EXPECT_EQ(heard[statesBefore], expected.busyState);
}

// Combine yields 9 × 6 = 54 tests. The generator joins state and operation with an underscore, as
// in a name ending in "_Backup", because test names must be unique and may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    StatesAndOperations, ServiceBusyRules,
    testing::Combine(testing::Values(LowrigEditorService::NotConnected, LowrigEditorService::Idle,
                                     LowrigEditorService::Refreshing, LowrigEditorService::BackingUp,
                                     LowrigEditorService::Restoring, LowrigEditorService::UpdatingFirmware,
                                     LowrigEditorService::AwaitingReconnect,
                                     LowrigEditorService::FirmwareUpdateRequired,
                                     LowrigEditorService::ErrorState),
                     testing::Values(Operation::Refresh, Operation::SetParameter, Operation::Backup,
                                     Operation::Restore, Operation::FirmwareUpdate, Operation::SetCabinet)),
    [](const testing::TestParamInfo<BusyCase>& param)
    { return std::string(stateName(std::get<0>(param.param))) + "_" + nameOf(std::get<1>(param.param)); });
