#pragma once

#include "Core/Result.h"
#include "DeviceData/TolvaneData.h"
#include "EditorService/LowrigParamMap.h"
#include "EditorService/ServiceTypes.h"

#include <memory>
#include <string>

namespace Tolvane
{
class TolvaneProtocol;
}

namespace Lowrig
{

class DeviceReports;
class ParameterWriter;
class ServiceCore;

// The editor's single view of the device: the connection in use, a state machine, a copy of the
// device's versions, globals and cabinet names, and every exchange with the device run as a task on
// one worker thread. Each kind of task is a job of its own (RefreshJob, BackupJob, RestoreJob,
// FirmwareJob, CabinetWriteJob, ParameterWriter) over the shared ServiceCore.
//
// Threads:
// - GUI thread: construction, destruction, connect, disconnect, the operations that start tasks,
//   the queries, addListener, removeListener.
// - Worker thread: the task bodies; they call listeners, progress and done functions.
// - The transport's reader thread: the device's reports, which may call stateChanged listeners.
// Listener, progress and done functions therefore run on any of these threads. They must return
// quickly, must not call addListener or removeListener, and must not wait for another thread that
// may be notifying. Queries may be called from them. Listeners hear every state change once, in the
// order the changes were made, before the call that made the change returns; a change made on one
// thread may be delivered by another.
//
// Operations that start device work return at once; their ticket only says whether the work was
// queued and the number its TaskEnd report carries. Failures of the work put the service into
// ErrorState with a text (getErrorMessage).
class LowrigEditorService : public ServiceTypes
{
public:
    // "globals, cabinet 0, the samples of cabinet 1", or "nothing".
    static std::string describeWritten(const RestoreReport& report);
    // Why beginRestore refuses archive, naming the cabinet whose samples are not all finite
    // numbers; empty when it does not.
    static std::string restoreRefusal(const Tolvane::TolvaneData::LowrigArchive& archive);

    // config may be null: no firmware minimums and the shipped waits. Starts the worker thread.
    explicit LowrigEditorService(const ServiceConfig* config);
    // Disconnects, then cancels what is left and waits until the running task body has returned.
    ~LowrigEditorService();
    LowrigEditorService(const LowrigEditorService&) = delete;
    LowrigEditorService& operator=(const LowrigEditorService&) = delete;

    // Borrows protocol until disconnect and installs the service's handler in it. Unless the device
    // came back during a firmware update, goes Idle and queues the refresh; returns that refresh's
    // ticket. Call disconnect before connecting another protocol.
    TaskTicket connect(Tolvane::TolvaneProtocol* protocol);
    // Gives the protocol back: queued tasks are cancelled and the state becomes NotConnected (both
    // left alone while a firmware update waits for the device). Returns only when no task is inside
    // a call on that protocol, so the caller may destroy it right away. Always succeeds.
    Tolvane::Result disconnect();

    // Adding twice makes the listener called twice. After removeListener returns, no call to that
    // listener runs or will start.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    State getState();
    std::string getErrorMessage();
    // Copies the device's versions (all zero, subtype -1, until read); true when connected.
    bool getFirmwareVersionInfo(Tolvane::TolvaneData::FirmwareVersionInfo& out);
    // The slot's name, or "?" before the names were read or for a slot above 2.
    std::string getCabinetName(unsigned slot);
    // Fails with "Parameter info not found".
    Tolvane::Result getParameterInfo(LowrigParamID id, ParameterInfo& out);
    // The value held in the copy of the globals, or the default; fails with "No scope for parameter".
    Tolvane::Result getParameterValue(LowrigParamID id, ParameterValue& out);

    // Told by the device connection policy after each scan, GUI thread; listeners hear a change.
    void setUnopenedDevice(UnopenedDevice unopened);
    UnopenedDevice getUnopenedDevice();
    // Told by the device connection policy after each scan, GUI thread: whether it will try the
    // device again after a failure; listeners hear a change.
    void setRetryPending(bool pending);
    bool isRetryPending();

    // Marks every queued task and the running one as cancelled. Always succeeds.
    Tolvane::Result cancelAll();

    // Task starters. Each fails with "Cannot start task while not connected" or "Cannot start task
    // while busy" and then queues nothing. Allowed in Idle only, except as noted.
    // connecting: true after an attach (settle wait, versions, ping, minimum version check first).
    TaskTicket beginRefreshAll(bool connecting);
    // Allowed in ErrorState only: clears the protocol's failed link, then reads the device as after
    // an attach but without the settle wait.
    TaskTicket beginRecovery();
    // Sends one value; the state stays Idle. While a write of the same parameter is still queued,
    // the value replaces the queued one (in its place) instead of queueing another write.
    TaskTicket setParameterValue(LowrigParamID id, const ParameterValue& value);
    // Never refused: when not connected or busy, nothing is sent and the device data is read again
    // after the next refresh or backup. Always succeeds.
    TaskTicket setCabinet(unsigned slot, const Tolvane::TolvaneData::Cabinet& cabinet);
    // done (not empty) receives the archive when every part was read; both run on the worker thread.
    TaskTicket beginBackup(ProgressFunction progress, BackupDoneFunction done);
    // Fails with "The backup holds samples that are not finite numbers" when restoreRefusal says
    // why, writing nothing. With keepBackup, the device is read and handed to it first. With ended,
    // a restore that fails while writing recovers the link, reads the device again and goes back
    // to Idle instead of ErrorState (ErrorState when that read fails too), then hands ended the
    // report; ended also hears a complete restore.
    TaskTicket beginRestore(const Tolvane::TolvaneData::LowrigArchive& archive, ProgressFunction progress,
                            KeepBackupFunction keepBackup = {}, RestoreEndedFunction ended = {});
    // Allowed in Idle, FirmwareUpdateRequired and ErrorState. Fails with "Not a firmware image",
    // sending nothing, when the archive's image does not pass checkFirmwareImage. Ends in
    // ErrorState unless the device comes back with the DSP version the image installs. progress
    // runs while the protocol's command lock is held: it must not call protocol commands.
    // keepBackup is used only when the update starts from Idle (a device in the other states
    // cannot be read); the log says which.
    TaskTicket beginFirmwareUpdate(const Tolvane::TolvaneData::LowrigArchive& archive,
                                   ProgressFunction progress, KeepBackupFunction keepBackup = {});

private:
    std::unique_ptr<ServiceCore> core;
    std::unique_ptr<DeviceReports> reports;
    std::unique_ptr<ParameterWriter> writer;
};

} // namespace Lowrig
