#include "EditorService/LowrigEditorService.h"

#include <memory>

namespace Lowrig
{

using Tolvane::logMessage;
using Tolvane::Result;
using Tolvane::TolvaneProtocol;
using Tolvane::TolvaneData::LowrigArchive;

LowrigEditorService::TaskTicket LowrigEditorService::beginFirmwareUpdate(const LowrigArchive& archive,
                                                                         ProgressFunction progress,
                                                                         KeepBackupFunction keepBackup)
{
    return startWork(
        [](State current)
        { return current == Idle || current == FirmwareUpdateRequired || current == ErrorState; },
        UpdatingFirmware,
        [this, &archive, &progress, &keepBackup](State startedFrom)
        {
            auto copy = std::make_shared<const LowrigArchive>(archive);
            return queueLocked(Job::FirmwareUpdate,
                               [this, copy, progress, keepBackup, startedFrom](TaskRun& run)
                               { return runFirmwareUpdate(run, *copy, progress, keepBackup, startedFrom); });
        });
}

Result LowrigEditorService::runFirmwareUpdate(TaskRun& run, const LowrigArchive& archive,
                                              const ProgressFunction& progress,
                                              const KeepBackupFunction& keepBackup, State startedFrom)
{
    logMessage(Tolvane::Debug, "Starting update");
    if (keepBackup && startedFrom == Idle)
    {
        const Result kept = keepSafetyBackup(run, keepBackup, Idle);
        if (!kept.ok)
            return kept;
    }
    else if (keepBackup)
    {
        logMessage(Tolvane::Info, "No safety backup before the firmware update: %s",
                   startedFrom == FirmwareUpdateRequired ? "the device needs the update and cannot be read"
                                                         : "the device is in an error state");
    }
    // A link left Failed by an earlier error may be used again.
    callProtocol(run,
                 [](TolvaneProtocol& device)
                 {
                     device.clearError();
                     return Result::success;
                 });
    {
        std::lock_guard<std::mutex> guard(stateLock);
        // Set for a device that is gone, the flag would make its successor's connect skip the refresh.
        if (run.connection != connectionNumber)
            return TOLVANE_ERROR("Task cancelled");
        updateInProgress = true;
    }
    setState(run, UpdatingFirmware);

    if (!archive.firmwareImage)
    {
        clearUpdateInProgress();
    }
    else
    {
        const std::vector<uint8_t>& image = *archive.firmwareImage;
        if (!callProtocol(run, [&image, &progress](TolvaneProtocol& device)
                          { return device.sendFirmware(image, progress); })
                 .ok)
        {
            clearUpdateInProgress();
            return taskFailure(run, TOLVANE_ERROR("Failed to update DSP firmware"));
        }
        logMessage(Tolvane::Debug, "Reconnecting");
        setState(run, AwaitingReconnect);
        const Result back = awaitReconnect(run);
        if (!back.ok)
            return back;
        readVersionsAgain(run);
    }

    logMessage(Tolvane::Debug, "Update complete");
    setState(run, Idle);
    queueRefreshAfter(run);
    return Result::success;
}

Result LowrigEditorService::awaitReconnect(TaskRun& run)
{
    for (int poll = 1;; ++poll)
    {
        pause(run, config.reconnectPollMs);
        bool waiting;
        {
            std::lock_guard<std::mutex> guard(stateLock);
            waiting = updateInProgress;
        }
        if (!waiting)
        {
            logMessage(Tolvane::Debug, "Waiting for ready");
            pause(run, config.readyWaitMs);
            if (!isCurrent(run))
                return TOLVANE_ERROR("Task cancelled");
            return Result::success;
        }
        if (poll >= config.reconnectPolls)
        {
            clearUpdateInProgress();
            return taskFailure(run, TOLVANE_ERROR("Timeout waiting for reconnect"));
        }
        if (run.task.cancelled)
        {
            clearUpdateInProgress();
            return TOLVANE_ERROR("Task cancelled");
        }
    }
}

// The refresh that follows reads no versions, and the device now runs the new firmware.
void LowrigEditorService::readVersionsAgain(TaskRun& run)
{
    awaitLinkReport(run);
    Tolvane::TolvaneData::FirmwareVersionInfo version;
    if (!callProtocol(run,
                      [&version](TolvaneProtocol& device) { return device.getFirmwareVersionInfo(version); })
             .ok)
    {
        logMessage(Tolvane::Warning, "Failed to read the firmware versions after the update");
        return;
    }
    logMessage(Tolvane::Debug, "LowrigEditorService: DSP version after the update: %d.%d.%d",
               version.dspMajor, version.dspMinor, version.dspPatch);
    std::lock_guard<std::mutex> guard(stateLock);
    if (run.connection == connectionNumber)
        deviceVersion = version;
}

void LowrigEditorService::clearUpdateInProgress()
{
    std::lock_guard<std::mutex> guard(stateLock);
    updateInProgress = false;
}

} // namespace Lowrig
