#include "EditorService/LowrigEditorService.h"

#include <algorithm>
#include <chrono>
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

void LowrigEditorService::queueLocked(TaskBody body)
{
    const uint64_t connection = connectionNumber;
    taskQueue.addTask(
        [body = std::move(body), connection](Tolvane::TaskQueue::Task& task)
        {
            TaskRun run{task, connection};
            return body(run);
        });
}

Result LowrigEditorService::startWork(bool (*allowedIn)(State), State busyState,
                                      Tolvane::FunctionRef<void(State startedFrom)> queueWork)
{
    {
        std::lock_guard<std::mutex> guard(stateLock);
        const Result refusal = refusalLocked(allowedIn(state));
        if (!refusal.ok)
            return refusal;
        const State startedFrom = state;
        changeStateLocked(busyState);
        queueWork(startedFrom);
    }
    reportStateChanges();
    return Result::success;
}

Result LowrigEditorService::startTask(State busyState, TaskBody body)
{
    return startWork([](State current) { return current == Idle; }, busyState,
                     [this, &body](State) { queueLocked(std::move(body)); });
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
