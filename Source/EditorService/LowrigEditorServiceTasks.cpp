#include "EditorService/LowrigEditorService.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace Lowrig
{

using Tolvane::Result;

Result LowrigEditorService::refusalLocked(bool allowed)
{
    if (protocol == nullptr)
        return TOLVANE_ERROR("Cannot start task while not connected");
    if (!allowed)
        return TOLVANE_ERROR("Cannot start task while busy");
    return Result::success;
}

LowrigEditorService::TaskNumber LowrigEditorService::queueLocked(Job job, TaskBody body, TaskNumber startedBy)
{
    const uint64_t connection = connectionNumber;
    const TaskNumber number = ++lastTaskNumber;
    // Filled by the body when it runs; the end is reported once, after the body or instead of it.
    auto end = std::make_shared<TaskEnd>();
    end->task = number;
    end->job = job;
    end->startedBy = startedBy;
    end->result = Result{false, "Task cancelled"};
    taskQueue.addTask(
        [body = std::move(body), connection, number, end](Tolvane::TaskQueue::Task& task)
        {
            TaskRun run{task, connection, number};
            end->ran = true;
            end->result = body(run);
            return end->result;
        },
        [this, end] { reportTaskEnd(*end); });
    return number;
}

void LowrigEditorService::reportTaskEnd(const TaskEnd& end)
{
    callListeners(
        [&end](Listener& listener)
        {
            if (listener.taskEnded)
                listener.taskEnded(end);
        });
}

LowrigEditorService::TaskTicket
LowrigEditorService::startWork(bool (*allowedIn)(State), State busyState,
                               Tolvane::FunctionRef<TaskNumber(State startedFrom)> queueWork)
{
    TaskNumber number;
    {
        std::lock_guard<std::mutex> guard(stateLock);
        const Result refusal = refusalLocked(allowedIn(state));
        if (!refusal.ok)
            return refusal;
        const State startedFrom = state;
        changeStateLocked(busyState);
        number = queueWork(startedFrom);
    }
    reportStateChanges();
    return {Result::success, number};
}

LowrigEditorService::TaskTicket LowrigEditorService::startTask(State busyState, Job job, TaskBody body)
{
    return startWork([](State current) { return current == Idle; }, busyState,
                     [this, job, &body](State) { return queueLocked(job, std::move(body)); });
}

Result LowrigEditorService::taskFailure(TaskRun& run, Result failure)
{
    reportError(run, failure.message);
    return failure;
}

Result LowrigEditorService::callOrReport(TaskRun& run, const ProtocolCall& call,
                                         Tolvane::FunctionRef<Result()> failure)
{
    if (callProtocol(run, call).ok)
        return Result::success;
    return taskFailure(run, failure());
}

void LowrigEditorService::pause(TaskRun& run, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    const auto slice = std::chrono::milliseconds(10);
    while (!run.task.cancelled)
    {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(slice, end - now));
    }
}

} // namespace Lowrig
