/*
 * Runs a firmware update as one sequence: optional backup, sending the image, waiting for the
 * restart, checking the versions and queueing a refresh. The guarded flag updateInProgress links
 * it to the rest of the service: it is set before sending, and the wait takes its clearing from
 * elsewhere as the sign that the device is back. Paths that give up before that clear the flag
 * themselves, since link failures are ignored while it is set.
 */
#include "EditorService/FirmwareJob.h"

#include "DeviceProtocol/TolvaneProtocol.h"
#include "EditorService/DeviceReads.h"
#include "EditorService/RefreshJob.h"
#include "EditorService/ServiceCore.h"
#include "EditorService/TaskContext.h"

#include <utility>
#include <vector>

namespace Lowrig
{

using Tolvane::logMessage;
using Tolvane::Result;
using Tolvane::TolvaneProtocol;

// The request sits behind a shared pointer to const, so copies of the job share one archive and
// one set of callbacks.
FirmwareJob::FirmwareJob(ServiceCore& serviceCore, Request updateRequest)
    : core(serviceCore), request(std::make_shared<const Request>(std::move(updateRequest)))
{
}

Result FirmwareJob::operator()(TaskContext& task) const
{
    logMessage(Tolvane::Debug, "Starting update");
    // The backup comes before the flag and the state change, so a failed one ends the job with no
    // firmware sent and no flag to undo.
    if (request->keepBackup && request->startedFrom == ServiceCore::Idle)
    {
        const Result kept = keepSafetyBackup(task, request->keepBackup, ServiceCore::Idle);
        if (!kept.ok)
            return kept;
    }
    else if (request->keepBackup)
    {
        logMessage(Tolvane::Info, "No safety backup before the firmware update: %s",
                   request->startedFrom == ServiceCore::FirmwareUpdateRequired
                       ? "the device needs the update and cannot be read"
                       : "the device is in an error state");
    }
    // A link left Failed by an earlier error may be used again.
    task.clearLinkError();
    // Set for a device that is gone, the flag would make its successor's connect skip the refresh.
    if (!core.withGuardedIfCurrent(task.connection(),
                                   [](ServiceCore::Guarded& guarded) { guarded.updateInProgress = true; }))
        return TOLVANE_ERROR("Task cancelled");
    task.setState(ServiceCore::UpdatingFirmware);

    // An archive without an image is accepted: nothing is sent, no restart is awaited, and the job
    // goes straight on to Idle and the refresh.
    if (!request->archive->firmwareImage)
    {
        clearUpdateInProgress();
    }
    else
    {
        const std::vector<uint8_t>& image = *request->archive->firmwareImage;
        Tolvane::FirmwareImageVersion expected;
        // Called here for the version it extracts, which readVersionsAgain later compares with the
        // device's answer.
        Tolvane::checkFirmwareImage(image, expected);
        bool wholeImageSent = false;
        const ServiceTypes::ProgressFunction progress = [this, &wholeImageSent](double fraction)
        {
            // Remembers whether the last reported fraction reached the end. If sending fails after
            // 0.98 the update has failed; if it fails after 1.0 the job still waits for the
            // restart.
            wholeImageSent = fraction >= 1.0;
            if (request->progress)
                request->progress(fraction);
        };
        const Result sent = task.call([&image, &progress](TolvaneProtocol& device)
                                      { return device.sendFirmware(image, progress); });
        // Once the last chunk is out, a failure may be only its answer lost: the device may be
        // restarting with the new firmware, and the versions it comes back with tell.
        if (!sent.ok && !wholeImageSent)
        {
            clearUpdateInProgress();
            return task.fail(TOLVANE_ERROR("Failed to update DSP firmware"));
        }
        if (!sent.ok)
            logMessage(Tolvane::Info,
                       "No answer to the end of the firmware: waiting for the device to restart");
        logMessage(Tolvane::Debug, "Reconnecting");
        task.setState(ServiceCore::AwaitingReconnect);
        // After a lost answer, a device that stays away counts as a failed update and not as a
        // mere timeout, so the text depends on how the sending ended.
        const Result back =
            awaitReconnect(task, sent.ok ? "Timeout waiting for reconnect" : "Failed to update DSP firmware");
        if (!back.ok)
            return back;
        const Result installed = readVersionsAgain(task, expected);
        if (!installed.ok)
            return installed;
    }

    logMessage(Tolvane::Debug, "Update complete");
    // Idle has to be set first, because the condition given to startWork accepts no other state.
    // If other work has already changed the state by then, this refresh is not started.
    task.setState(ServiceCore::Idle);
    const ServiceTypes::TaskNumber update = task.number();
    core.startWork(
        [](ServiceTypes::State current) { return current == ServiceCore::Idle; }, ServiceCore::Refreshing,
        [this, update](ServiceTypes::State)
        { return core.queueLocked(ServiceTypes::Job::Refresh, RefreshJob(core, false, 0), update); });
    return Result::success;
}

Result FirmwareJob::awaitReconnect(TaskContext& task, const char* timeoutText) const
{
    // Each round pauses first, then tests the flag, then the count. With reconnectPollMs at 500
    // and reconnectPolls at 4, the job gives up after the fourth pause, about 2000 ms. A device
    // that returns during that last pause is still accepted, because the flag is tested before the
    // count.
    for (int poll = 1;; ++poll)
    {
        task.pause(core.config.reconnectPollMs);
        const bool waiting =
            core.withGuarded([](const ServiceCore::Guarded& guarded) { return guarded.updateInProgress; });
        if (!waiting)
        {
            logMessage(Tolvane::Debug, "Waiting for ready");
            task.pause(core.config.readyWaitMs);
            // Tested after the pause, since the connection may have been replaced or dropped while
            // the device was getting ready.
            if (!task.isCurrent())
                return TOLVANE_ERROR("Task cancelled");
            return Result::success;
        }
        if (poll >= core.config.reconnectPolls)
        {
            // Cleared before the failure is reported, so that DeviceReports treats later link
            // failures as errors again.
            clearUpdateInProgress();
            logMessage(Tolvane::Error, "Timeout waiting for reconnect");
            return task.fail(Result{false, timeoutText});
        }
        if (task.cancelled())
        {
            // A cancellation is returned without task.fail, so it does not count as an error of
            // the update.
            clearUpdateInProgress();
            return TOLVANE_ERROR("Task cancelled");
        }
    }
}

Result FirmwareJob::readVersionsAgain(TaskContext& task, const Tolvane::FirmwareImageVersion& expected) const
{
    task.awaitLinkReport();
    Tolvane::TolvaneData::FirmwareVersionInfo version;
    if (!task.call([&version](TolvaneProtocol& device) { return device.getFirmwareVersionInfo(version); }).ok)
        return task.fail(TOLVANE_ERROR("Failed to read the firmware versions after the update"));
    logMessage(Tolvane::Debug, "LowrigEditorService: DSP version after the update: %d.%d.%d",
               version.dspMajor, version.dspMinor, version.dspPatch);
    // Stored before the comparison, so the copy shows what the device really runs even when the
    // update did not take.
    core.withGuardedIfCurrent(task.connection(),
                              [&version](ServiceCore::Guarded& guarded) { guarded.copy.version = version; });
    // All three parts must match: an image with 1.4.2 and a device answering 1.4.1 is a failure.
    if (version.dspMajor == expected.major && version.dspMinor == expected.minor &&
        version.dspPatch == expected.patch)
        return Result::success;
    logMessage(Tolvane::Error, "The device came back with DSP firmware %d.%d.%d, not the image's %d.%d.%d",
               version.dspMajor, version.dspMinor, version.dspPatch, expected.major, expected.minor,
               expected.patch);
    return task.fail(
        Result{false, "The device came back without the new DSP firmware: the update did not take"});
}

// Does not ask whether the task's connection is current: the flag must go even when the device has
// been released, or the next connect would be taken for the return of this one.
void FirmwareJob::clearUpdateInProgress() const
{
    core.withGuarded([](ServiceCore::Guarded& guarded) { guarded.updateInProgress = false; });
}

} // namespace Lowrig
