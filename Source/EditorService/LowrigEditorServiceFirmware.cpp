#include "EditorService/LowrigEditorService.h"

#include <memory>

namespace Lowrig
{

using Tolvane::logMessage;
using Tolvane::Result;
using Tolvane::TolvaneProtocol;
using Tolvane::TolvaneData::LowrigArchive;

Result LowrigEditorService::beginFirmwareUpdate(const LowrigArchive& archive, ProgressFunction progress)
{
    return startWork(
        [](State current)
        { return current == Idle || current == FirmwareUpdateRequired || current == ErrorState; },
        UpdatingFirmware,
        [this, &archive, &progress]
        {
            auto copy = std::make_shared<const LowrigArchive>(archive);
            queueLocked([this, copy, progress](TaskRun& run)
                        { return runFirmwareUpdate(run, *copy, progress); });
        });
}

Result LowrigEditorService::runFirmwareUpdate(TaskRun& run, const LowrigArchive& archive,
                                              const ProgressFunction& progress)
{
    logMessage(Tolvane::Debug, "Starting update");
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
    }

    logMessage(Tolvane::Debug, "Update complete");
    setState(run, Idle);
    beginRefreshAll(false);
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

void LowrigEditorService::clearUpdateInProgress()
{
    std::lock_guard<std::mutex> guard(stateLock);
    updateInProgress = false;
}

} // namespace Lowrig
