#pragma once

#include "Core/FunctionRef.h"
#include "Core/Result.h"
#include "Core/TaskQueue.h"
#include "EditorService/DeviceCopy.h"
#include "EditorService/LowrigParamMap.h"
#include "EditorService/ServiceListeners.h"
#include "EditorService/ServiceTypes.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Tolvane
{
class TolvaneProtocol;
}

namespace Lowrig
{

class TaskContext;

// What the editor service's jobs share: the state machine and its busy rules, the protocol in use
// and the calls into it, the worker queue, the copy of the device and the listeners. Every
// function may be called from any thread, except as noted; one lock guards the state, the protocol
// pointer and the Guarded fields.
class ServiceCore : public ServiceTypes
{
public:
    using TaskBody = std::function<Tolvane::Result(TaskContext&)>;
    using ProtocolCall = Tolvane::FunctionRef<Tolvane::Result(Tolvane::TolvaneProtocol&)>;

    explicit ServiceCore(const ServiceConfig& config);
    ServiceCore(const ServiceCore&) = delete;
    ServiceCore& operator=(const ServiceCore&) = delete;

    const ServiceConfig config;
    const LowrigParamMap parameterMap;
    ServiceListeners listeners;

    // The protocol connect installs. Returns the previous one; deviceCameBack tells whether a
    // firmware update was waiting for the device (the flag is cleared).
    Tolvane::TolvaneProtocol* replaceProtocol(Tolvane::TolvaneProtocol* next, bool& deviceCameBack);
    // Takes the protocol away. Unless a firmware update waits for the device (updating), the work
    // of the connection is cancelled and no task of it may touch the protocol or the state again.
    Tolvane::TolvaneProtocol* releaseProtocol(bool& updating);
    // Returns once no task is inside a call on the protocol.
    void awaitNoProtocolCalls();

    // The busy rules: refused unless connected and allowedIn(state); otherwise the state becomes
    // busyState and queueWork runs with the state it replaced, under the lock, returning the
    // number of the task it queued (0 for none).
    TaskTicket startWork(bool (*allowedIn)(State), State busyState,
                         Tolvane::FunctionRef<TaskNumber(State startedFrom)> queueWork);
    // startWork allowed in Idle, queueing body.
    TaskTicket startTask(State busyState, Job job, TaskBody body);
    // Under the lock (inside queueWork or withGuarded): queues body for the current connection.
    TaskNumber queueLocked(Job job, TaskBody body, TaskNumber startedBy = 0);
    // Marks every queued task and the running one as cancelled.
    void cancelAll();
    // Under the lock.
    bool connectedLocked() const { return protocol != nullptr; }
    State stateLocked() const { return state; }
    // Counts the cancels, so that work remembered for a queued task can tell it was dropped.
    uint64_t cancelCountLocked() const { return cancels; }
    // Not from the worker thread: ends the worker once the running body has returned.
    void finishTasks();

    State getState();
    std::string getErrorMessage();
    // A change of the service itself, always applied; text for ErrorState only.
    void setState(State newState, const char* errorText = nullptr);
    // The same for a task's connection; ignored once that connection is gone.
    void setStateFor(uint64_t connection, State newState, const char* errorText = nullptr);

    // Runs call on the current protocol, counted so that releaseProtocol's caller can wait for it.
    // Fails with "Device not connected" when the connection is gone.
    Tolvane::Result callProtocol(uint64_t connection, ProtocolCall call);
    bool isCurrent(uint64_t connection);
    // What the jobs keep under the lock.
    struct Guarded
    {
        DeviceCopy copy;
        // A cabinet change arrived while the device was busy: read the device again afterwards.
        bool refreshPending = false;
        // A firmware update waits for the device to come back.
        bool updateInProgress = false;
        UnopenedDevice unopenedDevice = UnopenedDevice::None;
        // The device connection policy will try the device again after a failure.
        bool retryPending = false;
    };
    // Runs change(Guarded&) under the lock and returns what it returns.
    template <typename Change>
    auto withGuarded(Change change)
    {
        std::lock_guard<std::mutex> guard(lock);
        return change(guarded);
    }
    // The same, unless connection is gone: then returns false without running change.
    template <typename Change>
    bool withGuardedIfCurrent(uint64_t connection, Change change)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (connection != connectionNumber)
            return false;
        change(guarded);
        return true;
    }

private:
    void changeStateLocked(State newState);
    // Delivers every queued state change in order; call without the lock after each change.
    void reportStateChanges();
    void applyState(const uint64_t* connection, State newState, const char* errorText);

    std::mutex lock;
    Tolvane::TolvaneProtocol* protocol = nullptr;
    State state = NotConnected;
    // State changes not yet delivered, oldest first. Two threads change the state (a task's start
    // on the caller's, its progress on the worker's), so each change is queued under the lock and
    // delivered from the queue, never out of order.
    std::vector<State> undeliveredStates;
    std::string errorMessage;
    Guarded guarded;
    TaskNumber lastTaskNumber = 0;
    uint64_t cancels = 0;
    // Changes each time the work of a connection is cancelled by releaseProtocol.
    uint64_t connectionNumber = 0;
    // Task calls inside the protocol right now.
    int callsInFlight = 0;
    std::condition_variable callsDone;
    // Last member: destroyed first, so the worker has ended before the fields above go.
    Tolvane::TaskQueue taskQueue;
};

} // namespace Lowrig
