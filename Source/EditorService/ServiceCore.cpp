/*
 * Ties the state, the protocol pointer and the task queue together under one lock. startWork
 * checks the connection and the state, switches to the busy state and queues the task as one step;
 * the worker then runs the body with a TaskContext carrying the connection number it was queued
 * under. callProtocol and applyState compare that number with the present one, which is how work
 * of a released connection is kept away from the protocol and the state. State changes are queued
 * under the lock and delivered after it is released.
 */
#include "EditorService/ServiceCore.h"

#include "DeviceProtocol/TolvaneProtocol.h"
#include "EditorService/TaskContext.h"

#include <memory>

namespace Lowrig
{

using Tolvane::logMessage;
using Tolvane::Result;
using Tolvane::TolvaneProtocol;

ServiceCore::ServiceCore(const ServiceConfig& serviceConfig) : config(serviceConfig) {}

TolvaneProtocol* ServiceCore::replaceProtocol(TolvaneProtocol* next, bool& deviceCameBack)
{
    std::lock_guard<std::mutex> guard(lock);
    TolvaneProtocol* previous = protocol;
    protocol = next;
    deviceCameBack = guarded.updateInProgress;
    guarded.updateInProgress = false;
    return previous;
}

TolvaneProtocol* ServiceCore::releaseProtocol(bool& updating)
{
    std::lock_guard<std::mutex> guard(lock);
    TolvaneProtocol* previous = protocol;
    protocol = nullptr;
    updating = guarded.updateInProgress;
    // While an update waits for the device, the connection number stays, so the running task is
    // still current once replaceProtocol installs the next protocol. Until then its calls fail
    // because the pointer is null.
    if (!updating)
    {
        ++connectionNumber;
        // Goes together with cancelling the queue: ParameterWriter compares this count to tell
        // that a queued write was dropped.
        ++cancels;
        taskQueue.cancelAll();
    }
    return previous;
}

void ServiceCore::awaitNoProtocolCalls()
{
    std::unique_lock<std::mutex> guard(lock);
    // Wait for this after releaseProtocol and before destroying the protocol it returned, since a
    // call that began earlier still uses that object.
    callsDone.wait(guard, [this] { return callsInFlight == 0; });
}

ServiceCore::TaskTicket ServiceCore::startWork(bool (*allowedIn)(State), State busyState,
                                               Tolvane::FunctionRef<TaskNumber(State startedFrom)> queueWork)
{
    TaskNumber number;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (protocol == nullptr)
            return TOLVANE_ERROR("Cannot start task while not connected");
        if (!allowedIn(state))
            return TOLVANE_ERROR("Cannot start task while busy");
        const State startedFrom = state;
        changeStateLocked(busyState);
        // Runs with the lock held, and the mutex is not recursive: queueWork must keep to the
        // Locked functions, as getState or withGuarded would deadlock.
        number = queueWork(startedFrom);
    }
    reportStateChanges();
    return {Result::success, number};
}

ServiceCore::TaskTicket ServiceCore::startTask(State busyState, Job job, TaskBody body)
{
    return startWork([](State current) { return current == Idle; }, busyState,
                     [this, job, &body](State) { return queueLocked(job, std::move(body)); });
}

ServiceCore::TaskNumber ServiceCore::queueLocked(Job job, TaskBody body, TaskNumber startedBy)
{
    // Taken when the task is queued, not when it runs, so a task that outlives its connection
    // cannot pass for one of the next.
    const uint64_t connection = connectionNumber;
    const TaskNumber number = ++lastTaskNumber;
    // Filled by the body when it runs; the end is reported once, after the body or instead of it.
    auto end = std::make_shared<TaskEnd>();
    end->task = number;
    end->job = job;
    end->startedBy = startedBy;
    // Stands when the task is dropped before its body runs; ran then keeps its initial value.
    end->result = Result{false, "Task cancelled"};
    taskQueue.addTask(
        [this, body = std::move(body), connection, number, end](Tolvane::TaskQueue::Task& task)
        {
            TaskContext context(*this, task, connection, number);
            end->ran = true;
            end->result = body(context);
            return end->result;
        },
        [this, end] { listeners.taskEnded(*end); });
    return number;
}

void ServiceCore::cancelAll()
{
    std::lock_guard<std::mutex> guard(lock);
    ++cancels;
    taskQueue.cancelAll();
}

void ServiceCore::finishTasks()
{
    taskQueue.finish();
}

ServiceCore::State ServiceCore::getState()
{
    std::lock_guard<std::mutex> guard(lock);
    return state;
}

std::string ServiceCore::getErrorMessage()
{
    std::lock_guard<std::mutex> guard(lock);
    return errorMessage;
}

void ServiceCore::setState(State newState, const char* errorText)
{
    applyState(nullptr, newState, errorText);
}

void ServiceCore::setStateFor(uint64_t connection, State newState, const char* errorText)
{
    applyState(&connection, newState, errorText);
}

void ServiceCore::applyState(const uint64_t* connection, State newState, const char* errorText)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        // Tested under the same lock as the change, so releaseProtocol cannot come in between.
        if (connection != nullptr && *connection != connectionNumber)
            return;
        if (newState == ErrorState)
        {
            logMessage(Tolvane::Error, "EdSvc error: %s", errorText != nullptr ? errorText : "");
            // The text stays after the state leaves ErrorState, until the next error replaces it.
            errorMessage = errorText != nullptr ? errorText : "";
        }
        changeStateLocked(newState);
    }
    reportStateChanges();
}

void ServiceCore::changeStateLocked(State newState)
{
    state = newState;
    undeliveredStates.push_back(newState);
}

void ServiceCore::reportStateChanges()
{
    listeners.deliverStates(
        [this](std::vector<State>& delivering)
        {
            std::lock_guard<std::mutex> guard(lock);
            // The lock is held for the swap only, and taking the whole list leaves nothing to be
            // delivered twice.
            delivering.swap(undeliveredStates);
        });
}

Result ServiceCore::callProtocol(uint64_t connection, ProtocolCall call)
{
    TolvaneProtocol* current;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (protocol == nullptr || connection != connectionNumber)
            return TOLVANE_ERROR("Device not connected");
        current = protocol;
        // Counted under the same lock that read the pointer. Once releaseProtocol has cleared it,
        // each call still using the old protocol is therefore in the count.
        ++callsInFlight;
    }
    // Made without the lock, so a slow device does not hold up getState or the start of other
    // work.
    const Result result = call(*current);
    {
        std::lock_guard<std::mutex> guard(lock);
        --callsInFlight;
    }
    callsDone.notify_all();
    return result;
}

bool ServiceCore::isCurrent(uint64_t connection)
{
    std::lock_guard<std::mutex> guard(lock);
    return connection == connectionNumber;
}

} // namespace Lowrig
