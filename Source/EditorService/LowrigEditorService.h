#pragma once

#include "Core/FunctionRef.h"
#include "Core/Result.h"
#include "DeviceData/TolvaneData.h"
#include "DeviceProtocol/TolvaneProtocol.h"
#include "EditorService/LowrigParamMap.h"
#include "EditorService/ServiceTypes.h"
#include "EditorService/TaskQueue.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Lowrig
{

// The editor's single view of the device: the connection in use, a state machine, a copy of the
// device's versions, globals and cabinet names, and every exchange with the device run as a task on
// one worker thread.
//
// Threads:
// - GUI thread: construction, destruction, connect, disconnect, the operations that start tasks,
//   the queries, addListener, removeListener.
// - Worker thread: the task bodies; they call listeners, progress and done functions.
// - The transport's reader thread: connectionStateChanged, which may call stateChanged listeners.
// Listener, progress and done functions therefore run on any of these threads. They must return
// quickly, must not call addListener or removeListener, and must not wait for another thread that
// may be notifying. Queries may be called from them. Listeners hear every state change once, in the
// order the changes were made, before the call that made the change returns; a change made on one
// thread may be delivered by another.
//
// Operations that start device work return at once; their ticket only says whether the work was
// queued and the number its TaskEnd report carries. Failures of the work put the service into
// ErrorState with a text (getErrorMessage).
class LowrigEditorService : public ServiceTypes, private Tolvane::TolvaneProtocol::Handler
{
public:
    // "globals, cabinet 0, the samples of cabinet 1", or "nothing".
    static std::string describeWritten(const RestoreReport& report);

    // config may be null: no firmware minimums and the shipped waits. Starts the worker thread.
    explicit LowrigEditorService(const ServiceConfig* config);
    // Disconnects, then cancels what is left and waits until the running task body has returned.
    ~LowrigEditorService() override;
    LowrigEditorService(const LowrigEditorService&) = delete;
    LowrigEditorService& operator=(const LowrigEditorService&) = delete;

    // Borrows protocol until disconnect and installs the service as its handler. Unless the device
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
    // With keepBackup, the device is read and handed to it first. With ended, a restore that fails
    // while writing reads the device again and goes back to Idle instead of ErrorState (ErrorState
    // when that read fails too), then hands ended the report; ended also hears a complete restore.
    TaskTicket beginRestore(const Tolvane::TolvaneData::LowrigArchive& archive, ProgressFunction progress,
                            KeepBackupFunction keepBackup = {}, RestoreEndedFunction ended = {});
    // Allowed in Idle, FirmwareUpdateRequired and ErrorState. progress runs while the protocol's
    // command lock is held: it must not call protocol commands. keepBackup is used only when the
    // update starts from Idle (a device in the other states cannot be read); the log says which.
    TaskTicket beginFirmwareUpdate(const Tolvane::TolvaneData::LowrigArchive& archive,
                                   ProgressFunction progress, KeepBackupFunction keepBackup = {});

private:
    // One run of a task body: its queue record and the connection it was started for.
    struct TaskRun
    {
        Tolvane::TaskQueue::Task& task;
        uint64_t connection;
        TaskNumber number;
    };
    using TaskBody = std::function<Tolvane::Result(TaskRun&)>;
    using ProtocolCall = std::function<Tolvane::Result(Tolvane::TolvaneProtocol&)>;

    // TolvaneProtocol::Handler, on the transport's reader thread.
    void parameterChanged(uint16_t address, const float& value) override;
    void connectionStateChanged(int linkState) override;
    void notifyReceived(const uint8_t* data, size_t length) override;

    // The busy rules: under stateLock, refused unless connected and allowedIn(state); otherwise
    // the state becomes busyState and queueWork runs with the state it replaced, still under the
    // lock.
    TaskTicket startWork(bool (*allowedIn)(State), State busyState,
                         Tolvane::FunctionRef<TaskNumber(State startedFrom)> queueWork);
    // startWork allowed in Idle, queueing body.
    TaskTicket startTask(State busyState, Job job, TaskBody body);
    Tolvane::Result refusalLocked(bool allowed);
    // Returns the task's number; its end is reported to the listeners.
    TaskNumber queueLocked(Job job, TaskBody body, TaskNumber startedBy = 0);
    void reportTaskEnd(const TaskEnd& end);
    // Under stateLock: cancels every task and forgets the queued parameter values.
    void cancelQueuedLocked();

    void setState(State newState);
    void reportError(const char* text);
    // The same for a task body; ignored once the connection the task was started for is gone.
    void setState(TaskRun& run, State newState);
    void reportError(TaskRun& run, const char* text);
    // Reports failure's text as the task's error and returns failure.
    Tolvane::Result taskFailure(TaskRun& run, Tolvane::Result failure);
    // Runs call on the protocol; when it fails, reports failure() as the task's error and returns it.
    Tolvane::Result callOrReport(TaskRun& run, const ProtocolCall& call,
                                 Tolvane::FunctionRef<Tolvane::Result()> failure);
    // run null: a change of the service itself, always applied. errorText only for ErrorState.
    void applyState(const TaskRun* run, State newState, const char* errorText);
    // False once disconnect has cancelled the work of the task's connection.
    bool isCurrent(const TaskRun& run);
    // Runs call on the current protocol, counted so that disconnect can wait for it. Fails when the
    // task's connection is gone.
    Tolvane::Result callProtocol(TaskRun& run, const ProtocolCall& call);
    // Sleeps ms, or less when the task is cancelled meanwhile.
    void pause(TaskRun& run, int ms);
    bool meetsMinimumVersion(const Tolvane::TolvaneData::FirmwareVersionInfo& version) const;

    template <typename Call>
    void callListeners(Call call)
    {
        std::lock_guard<std::mutex> guard(listenerLock);
        for (Listener* listener : listeners)
            call(*listener);
    }
    // Under stateLock: the new state, queued for the listeners.
    void changeStateLocked(State newState);
    // Delivers every queued state change in order; call without stateLock after each change.
    void reportStateChanges();
    void notifyDataRefreshed();

    // Shared by the tasks.
    // A refresh queued by the task run, reported as started by it.
    TaskTicket queueRefreshAfter(const TaskRun& run);
    void awaitLinkReport(TaskRun& run);
    Tolvane::Result readDeviceState(TaskRun& run);
    Tolvane::Result refreshIfPending(TaskRun& run);

    // Task bodies, one file per job.
    Tolvane::Result runRefresh(TaskRun& run, bool connecting, int settleMs);
    // Settle wait, versions and ping after an attach; firmwareCurrent tells the minimum version test.
    Tolvane::Result connectCheck(TaskRun& run, int settleMs, bool& firmwareCurrent);
    // Sends the value queued for id.
    Tolvane::Result runParameterWrite(TaskRun& run, LowrigParamID id);
    Tolvane::Result runCabinetWrite(TaskRun& run, unsigned slot,
                                    const Tolvane::TolvaneData::Cabinet& cabinet);
    Tolvane::Result runBackup(TaskRun& run, const ProgressFunction& progress, const BackupDoneFunction& done);
    // Globals and the three cabinets into archive; reports its own failure.
    Tolvane::Result readArchive(TaskRun& run, const ProgressFunction& progress,
                                Tolvane::TolvaneData::LowrigArchive& archive);
    // Reads the device and hands it to keep; on a failure of keep, goes back to fallback.
    Tolvane::Result keepSafetyBackup(TaskRun& run, const KeepBackupFunction& keep, State fallback);
    struct RestoreRequest
    {
        ProgressFunction progress;
        KeepBackupFunction keepBackup;
        RestoreEndedFunction ended;
    };
    Tolvane::Result runRestore(TaskRun& run, const Tolvane::TolvaneData::LowrigArchive& archive,
                               const RestoreRequest& request);
    Tolvane::Result writeArchive(TaskRun& run, const Tolvane::TolvaneData::LowrigArchive& archive,
                                 const ProgressFunction& progress, RestoreReport& report);
    Tolvane::Result runFirmwareUpdate(TaskRun& run, const Tolvane::TolvaneData::LowrigArchive& archive,
                                      const ProgressFunction& progress, const KeepBackupFunction& keepBackup,
                                      State startedFrom);
    // The versions of the device that came back after an update.
    void readVersionsAgain(TaskRun& run);
    Tolvane::Result awaitReconnect(TaskRun& run);
    void clearUpdateInProgress();

    Tolvane::TolvaneProtocol* protocol = nullptr;
    const LowrigParamMap parameterMap;
    std::mutex stateLock;
    std::mutex listenerLock;
    std::vector<Listener*> listeners;
    State state = NotConnected;
    // State changes not yet delivered, oldest first. Two threads change the state (a task's start on
    // the caller's, its progress on the worker's), so each change is queued under stateLock and
    // delivered from the queue, never out of order.
    std::vector<State> undeliveredStates;
    // Under listenerLock: the changes being delivered now; kept to reuse its storage.
    std::vector<State> deliveringStates;
    Tolvane::TolvaneData::GlobalsMap globalsCache;
    bool updateInProgress = false;
    const ServiceConfig config;
    Tolvane::TolvaneData::FirmwareVersionInfo deviceVersion;
    std::string errorMessage;
    bool refreshPending = false;
    std::vector<std::string> cabinetNames;
    // Parameter writes queued and not yet started, by parameter: a newer value replaces the queued
    // one, so a write that falls behind sends only the latest value.
    std::map<LowrigParamID, std::pair<ParameterValue, TaskNumber>> queuedParameterValues;
    TaskNumber lastTaskNumber = 0;
    UnopenedDevice unopenedDevice = UnopenedDevice::None;
    bool retryPending = false;
    // Changes each time disconnect cancels the work of a connection; a task of an older one may no
    // longer touch the protocol or the state.
    uint64_t connectionNumber = 0;
    // Task calls inside the protocol right now; disconnect waits for zero.
    int callsInFlight = 0;
    std::condition_variable callsDone;
    // Last member: destroyed first, so the worker has ended before the fields above go.
    Tolvane::TaskQueue taskQueue;
};

} // namespace Lowrig
