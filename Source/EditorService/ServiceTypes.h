#pragma once

#include "Core/Result.h"
#include "DeviceData/TolvaneData.h"
#include "EditorService/LowrigParamMap.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace Lowrig
{

// The error of a device that answers nothing the editor sends it.
inline constexpr const char* notAnsweringMessage = "The device does not answer";

// Firmware minimums and the waits of the device tasks. The timing fields hold the shipped values;
// tests shorten them.
struct ServiceConfig
{
    // major, minor, patch, 0; all zero means no minimum.
    std::array<uint8_t, 4> minSystemVersion{};
    std::array<uint8_t, 4> minDSPVersion{};

    int settleMs = 3000;        // wait after a device was attached, before the version query
    int reconnectPollMs = 500;  // interval of the checks for the device's return after a firmware update
    int reconnectPolls = 61;    // checks before "Timeout waiting for reconnect"
    int readyWaitMs = 3000;     // wait after the device came back, before the follow-up refresh
    int linkReportWaitMs = 500; // longest wait for a new transport's first link report
};

// The names the editor service, its jobs and its callers share.
struct ServiceTypes
{
    enum State : int32_t
    {
        NotConnected = 0,
        Idle = 1,
        Busy = 2, // never entered
        Refreshing = 3,
        Sending = 4,   // never entered
        Receiving = 5, // never entered
        Restoring = 6,
        BackingUp = 7,
        UpdatingFirmware = 8,
        AwaitingReconnect = 9,
        FirmwareUpdateRequired = 10,
        ErrorState = 11
    };

    // Numbers the device work the service queues, from 1 up; 0 is no work.
    using TaskNumber = uint64_t;

    // What a call that queues device work returns: whether it was queued, and the number its end is
    // reported with. A parameter write that replaced a queued value gets the queued write's number.
    struct TaskTicket : Tolvane::Result
    {
        TaskTicket(Tolvane::Result result, TaskNumber number = 0) : Tolvane::Result(result), task(number) {}
        TaskNumber task;
    };

    enum class Job
    {
        ConnectRefresh, // the refresh after an attach: versions, ping, minimum version, then the data
        Refresh,
        Backup,
        Restore,
        FirmwareUpdate,
        ParameterWrite,
        CabinetWrite,
    };

    // The end of one task, after every state change and data report it made.
    struct TaskEnd
    {
        TaskNumber task = 0;
        Job job = Job::Refresh;
        // The task that queued this one (the firmware update a refresh follows), or 0.
        TaskNumber startedBy = 0;
        // False when the task was cancelled before it began.
        bool ran = false;
        Tolvane::Result result;
    };

    // Any function may be empty. Borrowed by the service between addListener and removeListener.
    struct Listener
    {
        // Newly read device data or a newly written cabinet name was stored.
        std::function<void()> dataRefreshed;
        // After every state change, with the new state.
        std::function<void(State)> stateChanged;
        // A parameter value was written to the device, or the device reported a control turned on
        // it (the transport's reader thread).
        std::function<void(LowrigParamID, const ParameterValue&)> parameterChanged;
        // getUnopenedDevice changed (GUI thread).
        std::function<void()> unopenedDeviceChanged;
        // isRetryPending changed (GUI thread).
        std::function<void()> retryPendingChanged;
        // A task has ended or was dropped by a cancel (worker thread, or the destroying one).
        std::function<void(const TaskEnd&)> taskEnded;
    };

    // Whether an accepted device is attached that the editor could not open.
    enum class UnopenedDevice
    {
        None,
        AccessDenied, // the user lacks the permission to open it
        OpenFailed,   // for any other reason
    };

    using ProgressFunction = std::function<void(double)>; // 0..1, may be empty
    using BackupDoneFunction = std::function<void(const Tolvane::TolvaneData::LowrigArchive&)>;
    // Keeps the device's state, read before a restore or firmware update writes anything. A
    // failure ends the task before it writes, back in the state it started from. Worker thread.
    using KeepBackupFunction = std::function<Tolvane::Result(const Tolvane::TolvaneData::LowrigArchive&)>;
    // What a restore wrote before it ended: the parts that reached the device, in the order sent.
    struct RestoreReport
    {
        bool complete = false;
        bool globalsWritten = false;
        std::vector<int32_t> cabinetsWritten;
        // The slot whose samples were written but not its name; -1 when none.
        int32_t samplesOnlySlot = -1;
        // The failure that stopped it; null when complete.
        const char* failure = nullptr;
    };
    using RestoreEndedFunction = std::function<void(const RestoreReport&)>;
};

} // namespace Lowrig
