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

Result LowrigEditorService::beginRefreshAll(bool connecting)
{
    return startTask(Refreshing, [this, connecting](TaskRun& run) { return runRefresh(run, connecting); });
}

Result LowrigEditorService::runRefresh(TaskRun& run, bool connecting)
{
    logMessage(Tolvane::Debug, "Starting refresh");
    setState(run, Refreshing);

    if (connecting)
    {
        bool firmwareCurrent = false;
        const Result checked = connectCheck(run, firmwareCurrent);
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

Result LowrigEditorService::connectCheck(TaskRun& run, bool& firmwareCurrent)
{
    pause(run, config.settleMs);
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
    if (!callProtocol(run, [&alive](TolvaneProtocol& device) { return device.ping(alive); }).ok)
        return taskFailure(run, TOLVANE_ERROR("Failed to connect (1)"));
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
    if (!callProtocol(run, [&globals](TolvaneProtocol& device) { return device.getGlobals(globals); }).ok)
        return taskFailure(run, TOLVANE_ERROR("Failed to get globals"));

    std::vector<std::string> names(Tolvane::TolvaneData::cabinetSlotCount);
    for (unsigned slot = 0; slot < names.size(); ++slot)
    {
        std::string& name = names[slot];
        if (!callProtocol(run, [slot, &name](TolvaneProtocol& device)
                          { return device.getCabinetName(slot, name); })
                 .ok)
            return taskFailure(run, TOLVANE_ERROR("Failed to get cabinet name"));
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

} // namespace Lowrig
