/*
 * Turns the callers' requests into tasks for the worker and answers queries from the guarded copy
 * or the parameter map, without calling the device. Connecting and disconnecting swap the protocol
 * in the core and move the handler along with it. Longer work goes through the core's start
 * functions with the state it should enter and a job object; a cabinet write is queued directly
 * while the guard is held. Setters of shared flags notify the listeners only after the guard is
 * released.
 */
#include "EditorService/LowrigEditorService.h"
#include "DeviceData/FirmwareImage.h"

#include "DeviceProtocol/TolvaneProtocol.h"
#include "EditorService/BackupJob.h"
#include "EditorService/CabinetWriteJob.h"
#include "EditorService/DeviceReports.h"
#include "EditorService/FirmwareJob.h"
#include "EditorService/ParameterWriter.h"
#include "EditorService/RefreshJob.h"
#include "EditorService/RestoreJob.h"
#include "EditorService/ServiceCore.h"
#include "EditorService/TaskContext.h"

#include <memory>

namespace Lowrig
{

using Tolvane::logMessage;
using Tolvane::Result;
using Tolvane::TolvaneProtocol;
using Tolvane::TolvaneData::Cabinet;
using Tolvane::TolvaneData::FirmwareVersionInfo;
using Tolvane::TolvaneData::LowrigArchive;

namespace
{
// A null pointer selects the default configuration. The result is a copy, so the caller's object
// need not outlive the constructor.
ServiceConfig configFrom(const ServiceConfig* config)
{
    return config != nullptr ? *config : ServiceConfig{};
}

bool isIdle(ServiceTypes::State state)
{
    return state == ServiceTypes::Idle;
}
} // namespace

std::string LowrigEditorService::describeWritten(const RestoreReport& report)
{
    return Lowrig::describeWritten(report);
}

std::string LowrigEditorService::restoreRefusal(const LowrigArchive& archive)
{
    return Lowrig::restoreRefusal(archive);
}

// The reports and writer initialisers dereference core, so core must be declared ahead of both in
// the class: members are initialised in the order of declaration.
LowrigEditorService::LowrigEditorService(const ServiceConfig* serviceConfig)
    : core(std::make_unique<ServiceCore>(configFrom(serviceConfig))),
      reports(std::make_unique<DeviceReports>(*core)), writer(std::make_unique<ParameterWriter>(*core))
{
}

LowrigEditorService::~LowrigEditorService()
{
    // Removes the handler from the protocol, which would otherwise keep a pointer to reports after
    // its destruction.
    disconnect();
    // The task bodies use the writer: the worker ends before any part goes.
    core->finishTasks();
}

LowrigEditorService::TaskTicket LowrigEditorService::connect(TolvaneProtocol* newProtocol)
{
    logMessage(Tolvane::Debug, "connect");
    // Tested before anything changes, so a null argument leaves the present connection as it was.
    if (newProtocol == nullptr)
        return TOLVANE_ERROR("No protocol to connect");

    bool deviceCameBack;
    TolvaneProtocol* previous = core->replaceProtocol(newProtocol, deviceCameBack);
    // The protocol calls its handler with its own lock held, and the handler takes the core's.
    if (previous != nullptr)
        previous->setHandler(nullptr);
    // Set after the core has taken the protocol, so a report from the new device finds a core that
    // already holds it.
    newProtocol->setHandler(reports.get());

    // The device has returned to a waiting firmware update. That job goes on by itself, reads the
    // versions and queues a refresh, so the state stays as it is and the ticket carries no new
    // task.
    if (deviceCameBack)
        return Result::success;
    core->setState(Idle);
    return beginRefreshAll(true);
}

Result LowrigEditorService::disconnect()
{
    logMessage(Tolvane::Debug, "disconnect");
    bool updating;
    TolvaneProtocol* previous = core->releaseProtocol(updating);
    if (previous != nullptr)
        previous->setHandler(nullptr);
    // During a firmware update the restart takes the device away for a while. The state is kept
    // then, because the job is still waiting and will set the next state itself.
    if (!updating)
        core->setState(NotConnected);
    // Comes after the release: waiting earlier would leave room for another protocol call to begin
    // once the wait was over.
    core->awaitNoProtocolCalls();
    return Result::success;
}

void LowrigEditorService::addListener(Listener* listener)
{
    core->listeners.add(listener);
}

void LowrigEditorService::removeListener(Listener* listener)
{
    core->listeners.remove(listener);
}

LowrigEditorService::State LowrigEditorService::getState()
{
    return core->getState();
}

std::string LowrigEditorService::getErrorMessage()
{
    return core->getErrorMessage();
}

// The versions are copied out even without a connection; the return value tells whether a device
// is connected. Both are taken under one guard, so they belong together.
bool LowrigEditorService::getFirmwareVersionInfo(FirmwareVersionInfo& out)
{
    return core->withGuarded(
        [&](const ServiceCore::Guarded& guarded)
        {
            out = guarded.copy.version;
            return core->connectedLocked();
        });
}

std::string LowrigEditorService::getCabinetName(unsigned slot)
{
    return core->withGuarded([slot](const ServiceCore::Guarded& guarded)
                             { return guarded.copy.cabinetName(slot); });
}

// On an unknown id, out is left untouched.
Result LowrigEditorService::getParameterInfo(LowrigParamID id, ParameterInfo& out)
{
    const ParameterInfo* info = core->parameterMap.findParameter(id);
    if (info == nullptr)
        return TOLVANE_ERROR("Parameter info not found");
    out = *info;
    return Result::success;
}

// Success means only that the parameter exists: before the device has sent a value, out receives
// the default. The lookup needs no guard here, the copy does.
Result LowrigEditorService::getParameterValue(LowrigParamID id, ParameterValue& out)
{
    const ParameterInfo* info = core->parameterMap.findParameter(id);
    if (info == nullptr)
        return TOLVANE_ERROR("No scope for parameter");
    out = core->withGuarded([info](const ServiceCore::Guarded& guarded)
                            { return guarded.copy.parameterValue(*info); });
    return Result::success;
}

void LowrigEditorService::setUnopenedDevice(UnopenedDevice unopened)
{
    // Comparing and setting happen in one guarded step, so setting the same value twice notifies
    // the listeners once. They are called outside the guard and can read the new value back
    // through the getter.
    const bool changed = core->withGuarded(
        [unopened](ServiceCore::Guarded& guarded)
        {
            if (guarded.unopenedDevice == unopened)
                return false;
            guarded.unopenedDevice = unopened;
            return true;
        });
    if (changed)
        core->listeners.unopenedDeviceChanged();
}

void LowrigEditorService::setRetryPending(bool pending)
{
    // Works like setUnopenedDevice: a repeated value changes nothing and stays silent.
    const bool changed = core->withGuarded(
        [pending](ServiceCore::Guarded& guarded)
        {
            if (guarded.retryPending == pending)
                return false;
            guarded.retryPending = pending;
            return true;
        });
    if (changed)
        core->listeners.retryPendingChanged();
}

bool LowrigEditorService::isRetryPending()
{
    return core->withGuarded([](const ServiceCore::Guarded& guarded) { return guarded.retryPending; });
}

LowrigEditorService::UnopenedDevice LowrigEditorService::getUnopenedDevice()
{
    return core->withGuarded([](const ServiceCore::Guarded& guarded) { return guarded.unopenedDevice; });
}

Result LowrigEditorService::cancelAll()
{
    logMessage(Tolvane::Debug, "LowrigEditorService: cancelAll");
    core->cancelAll();
    return Result::success;
}

// The connecting flag chooses both the kind of job and how RefreshJob behaves. This path waits
// config.settleMs, while recovery and the refresh after a firmware update pass 0.
LowrigEditorService::TaskTicket LowrigEditorService::beginRefreshAll(bool connecting)
{
    return core->startTask(Refreshing, connecting ? Job::ConnectRefresh : Job::Refresh,
                           RefreshJob(*core, connecting, core->config.settleMs));
}

// Starts only from ErrorState and then runs the same kind of refresh as a new connection.
LowrigEditorService::TaskTicket LowrigEditorService::beginRecovery()
{
    logMessage(Tolvane::Debug, "LowrigEditorService: beginRecovery");
    return core->startWork([](State current) { return current == ErrorState; }, Refreshing,
                           [this](State)
                           {
                               return core->queueLocked(
                                   Job::ConnectRefresh,
                                   [refresh = RefreshJob(*core, true, 0)](TaskContext& task)
                                   {
                                       // Cleared inside the task, right before the refresh makes
                                       // its calls, so the earlier failure of the link does not
                                       // stop them.
                                       task.clearLinkError();
                                       return refresh(task);
                                   });
                           });
}

LowrigEditorService::TaskTicket LowrigEditorService::setParameterValue(LowrigParamID id,
                                                                       const ParameterValue& value)
{
    return writer->write(id, value);
}

LowrigEditorService::TaskTicket LowrigEditorService::setCabinet(unsigned slot, const Cabinet& cabinet)
{
    // The test of the state and the queueing share one guarded section, so no other work can
    // change the state between them.
    const TaskNumber task = core->withGuarded(
        [&](ServiceCore::Guarded& guarded) -> TaskNumber
        {
            if (!core->connectedLocked() || !isIdle(core->stateLocked()))
            {
                // While the device is absent or busy no write is queued. The flag makes a later
                // refreshIfPending read the device again, and the ticket reports success with task
                // number 0, which stands for no task.
                guarded.refreshPending = true;
                return 0;
            }
            return core->queueLocked(Job::CabinetWrite, CabinetWriteJob(*core, slot, cabinet));
        });
    return {Result::success, task};
}

LowrigEditorService::TaskTicket LowrigEditorService::beginBackup(ProgressFunction progress,
                                                                 BackupDoneFunction done)
{
    return core->startTask(BackingUp, Job::Backup, BackupJob(*core, std::move(progress), std::move(done)));
}

LowrigEditorService::TaskTicket LowrigEditorService::beginRestore(const LowrigArchive& archive,
                                                                  ProgressFunction progress,
                                                                  KeepBackupFunction keepBackup,
                                                                  RestoreEndedFunction ended)
{
    // Checked before the archive is copied or a task started, so a refused archive leaves the
    // state unchanged.
    if (!Lowrig::restoreRefusal(archive).empty())
        return TOLVANE_ERROR("The backup holds samples that are not finite numbers");
    // The job gets its own copy of the archive, so the caller may change or destroy the original
    // while the restore runs.
    RestoreJob::Request request{std::make_shared<const LowrigArchive>(archive), std::move(progress),
                                std::move(keepBackup), std::move(ended)};
    return core->startTask(Restoring, Job::Restore, RestoreJob(*core, std::move(request)));
}

LowrigEditorService::TaskTicket LowrigEditorService::beginFirmwareUpdate(const LowrigArchive& archive,
                                                                         ProgressFunction progress,
                                                                         KeepBackupFunction keepBackup)
{
    Tolvane::FirmwareImageVersion version;
    // An archive without an image passes this test, and FirmwareJob then only refreshes. The
    // version is not used here; the job extracts it again for its own comparison.
    if (archive.firmwareImage && !Tolvane::checkFirmwareImage(*archive.firmwareImage, version).ok)
        return TOLVANE_ERROR("Not a firmware image");
    // An update may also start from FirmwareUpdateRequired or ErrorState, where it can be the way
    // back to a working device. States such as Refreshing or Restoring are refused, so it does not
    // cut into running work.
    return core->startWork(
        [](State current)
        { return current == Idle || current == FirmwareUpdateRequired || current == ErrorState; },
        UpdatingFirmware,
        [&](State startedFrom)
        {
            // startedFrom is the state found before UpdatingFirmware was entered, and FirmwareJob
            // makes the safety backup only if it was Idle. The lambda captures the arguments by
            // reference, so it has to run before startWork returns; the request therefore takes
            // copies for the worker.
            FirmwareJob::Request request{std::make_shared<const LowrigArchive>(archive), progress, keepBackup,
                                         startedFrom};
            return core->queueLocked(Job::FirmwareUpdate, FirmwareJob(*core, std::move(request)));
        });
}

} // namespace Lowrig
