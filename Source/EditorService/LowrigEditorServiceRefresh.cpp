#include "EditorService/LowrigEditorService.h"

#include <cstring>

namespace Lowrig
{

using Tolvane::logMessage;
using Tolvane::Result;
using Tolvane::TolvaneProtocol;
using Tolvane::TolvaneData::FirmwareVersionInfo;
using Tolvane::TolvaneData::GlobalsMap;

namespace
{
uint32_t bigEndianWord(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    return (uint32_t(b0) << 24) | (uint32_t(b1) << 16) | (uint32_t(b2) << 8) | uint32_t(b3);
}

uint32_t bigEndianWord(const std::array<uint8_t, 4>& bytes)
{
    return bigEndianWord(bytes[0], bytes[1], bytes[2], bytes[3]);
}

bool isBelowMinimum(uint32_t version, uint32_t minimum)
{
    return minimum != 0 && version < minimum;
}

// Names come from the device: only printable ASCII reaches the log.
std::string printableName(const std::string& name)
{
    std::string shown = name;
    for (char& c : shown)
    {
        if (c < 0x20 || c > 0x7e)
            c = '?';
    }
    return shown;
}

void logDeviceState(const GlobalsMap& globals, const std::vector<std::string>& names)
{
    for (const auto& [key, bits] : globals)
    {
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        logMessage(Tolvane::Debug, "LowrigEditorService: Global %d = %g", static_cast<int>(key), value);
    }
    for (size_t slot = 0; slot < names.size(); ++slot)
        logMessage(Tolvane::Debug, "LowrigEditorService: Cabinet %zu name: %s", slot,
                   printableName(names[slot]).c_str());
}
} // namespace

LowrigEditorService::TaskTicket LowrigEditorService::beginRefreshAll(bool connecting)
{
    const int settleMs = config.settleMs;
    return startTask(Refreshing, connecting ? Job::ConnectRefresh : Job::Refresh,
                     [this, connecting, settleMs](TaskRun& run)
                     { return runRefresh(run, connecting, settleMs); });
}

LowrigEditorService::TaskTicket LowrigEditorService::queueRefreshAfter(const TaskRun& run)
{
    return startWork([](State current) { return current == Idle; }, Refreshing,
                     [this, &run](State)
                     {
                         return queueLocked(
                             Job::Refresh, [this](TaskRun& refresh) { return runRefresh(refresh, false, 0); },
                             run.number);
                     });
}

LowrigEditorService::TaskTicket LowrigEditorService::beginRecovery()
{
    logMessage(Tolvane::Debug, "LowrigEditorService: beginRecovery");
    return startWork([](State current) { return current == ErrorState; }, Refreshing,
                     [this](State)
                     {
                         return queueLocked(Job::ConnectRefresh,
                                            [this](TaskRun& run)
                                            {
                                                callProtocol(run,
                                                             [](TolvaneProtocol& device)
                                                             {
                                                                 device.clearError();
                                                                 return Result::success;
                                                             });
                                                return runRefresh(run, true, 0);
                                            });
                     });
}

Result LowrigEditorService::runRefresh(TaskRun& run, bool connecting, int settleMs)
{
    logMessage(Tolvane::Debug, "Starting refresh");
    setState(run, Refreshing);

    if (connecting)
    {
        bool firmwareCurrent = false;
        const Result checked = connectCheck(run, settleMs, firmwareCurrent);
        if (!checked.ok)
            return checked;
        if (!firmwareCurrent)
        {
            setState(run, FirmwareUpdateRequired);
            return Result::success;
        }
    }

    if (!connecting)
        awaitLinkReport(run);
    if (!readDeviceState(run).ok)
        return taskFailure(run, TOLVANE_ERROR("Failed to refresh current state"));
    setState(run, Idle);
    notifyDataRefreshed();
    refreshIfPending(run);
    return callProtocol(run, [](TolvaneProtocol& device) { return device.sendNotify(); });
}

Result LowrigEditorService::connectCheck(TaskRun& run, int settleMs, bool& firmwareCurrent)
{
    pause(run, settleMs);
    if (!isCurrent(run))
        return TOLVANE_ERROR("Task cancelled");
    awaitLinkReport(run);

    FirmwareVersionInfo version;
    const Result versionRead = callProtocol(run, [&version](TolvaneProtocol& device)
                                            { return device.getFirmwareVersionInfo(version); });
    if (versionRead.ok)
    {
        logMessage(Tolvane::Debug, "LowrigEditorService: System version: %d.%d.%d", version.systemMajor,
                   version.systemMinor, version.systemPatch);
        logMessage(Tolvane::Debug, "LowrigEditorService: DSP version: %d.%d.%d", version.dspMajor,
                   version.dspMinor, version.dspPatch);
        logMessage(Tolvane::Debug, "LowrigEditorService: Device subtype: %d", version.deviceSubtype);
    }
    else
    {
        logMessage(Tolvane::Warning, "Failed to get version information - assuming invalid version");
        version = FirmwareVersionInfo{};
    }
    {
        std::lock_guard<std::mutex> guard(stateLock);
        if (run.connection != connectionNumber)
            return TOLVANE_ERROR("Task cancelled");
        deviceVersion = version;
    }

    bool alive = false;
    if (const Result failed = callOrReport(
            run, [&alive](TolvaneProtocol& device) { return device.ping(alive); },
            [] { return TOLVANE_ERROR("Failed to connect (1)"); });
        !failed.ok)
        return failed;
    if (!alive)
        return taskFailure(run, TOLVANE_ERROR("Failed to connect (2)"));

    firmwareCurrent = meetsMinimumVersion(version);
    return Result::success;
}

// A refresh may start before the new transport's reader has reported the link; the exchanges
// would then fail with "Invalid state".
void LowrigEditorService::awaitLinkReport(TaskRun& run)
{
    const unsigned waitMs = static_cast<unsigned>(config.linkReportWaitMs);
    callProtocol(run,
                 [waitMs](TolvaneProtocol& device)
                 {
                     device.awaitLinkReport(waitMs);
                     return Result::success;
                 });
}

Result LowrigEditorService::readDeviceState(TaskRun& run)
{
    {
        std::lock_guard<std::mutex> guard(stateLock);
        refreshPending = false;
    }
    GlobalsMap globals;
    if (const Result failed = callOrReport(
            run, [&globals](TolvaneProtocol& device) { return device.getGlobals(globals); },
            [] { return TOLVANE_ERROR("Failed to get globals"); });
        !failed.ok)
        return failed;

    std::vector<std::string> names(Tolvane::TolvaneData::cabinetSlotCount);
    for (unsigned slot = 0; slot < names.size(); ++slot)
    {
        std::string& name = names[slot];
        if (const Result failed = callOrReport(
                run, [slot, &name](TolvaneProtocol& device) { return device.getCabinetName(slot, name); },
                [] { return TOLVANE_ERROR("Failed to get cabinet name"); });
            !failed.ok)
            return failed;
    }
    logDeviceState(globals, names);
    {
        std::lock_guard<std::mutex> guard(stateLock);
        // What was read belongs to a device that is gone.
        if (run.connection != connectionNumber)
            return TOLVANE_ERROR("Task cancelled");
        globalsCache = std::move(globals);
        cabinetNames = std::move(names);
    }
    notifyDataRefreshed();
    return Result::success;
}

Result LowrigEditorService::refreshIfPending(TaskRun& run)
{
    bool pending;
    {
        std::lock_guard<std::mutex> guard(stateLock);
        pending = refreshPending;
        refreshPending = false;
    }
    return pending ? readDeviceState(run) : Result::success;
}

bool LowrigEditorService::meetsMinimumVersion(const FirmwareVersionInfo& version) const
{
    const uint32_t system =
        bigEndianWord(version.systemMajor, version.systemMinor, version.systemPatch, version.reserved1);
    const uint32_t dsp =
        bigEndianWord(version.dspMajor, version.dspMinor, version.dspPatch, version.reserved2);
    return !isBelowMinimum(system, bigEndianWord(config.minSystemVersion)) &&
           !isBelowMinimum(dsp, bigEndianWord(config.minDspVersion));
}

} // namespace Lowrig
