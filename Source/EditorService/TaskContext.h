#pragma once

#include "Core/FunctionRef.h"
#include "Core/Result.h"
#include "Core/TaskQueue.h"
#include "EditorService/ServiceCore.h"

#include <cstdint>

namespace Lowrig
{

// What one run of a job may do: call the protocol, set the state, report an error, know whether its
// connection is still current, pause, await the link. Everything it changes belongs to the
// connection the task was queued for: once that is gone, the state stays as it is and the protocol
// is not called. Worker thread only, for the length of the run.
class TaskContext
{
public:
    using State = ServiceTypes::State;

    TaskContext(ServiceCore& core, Tolvane::TaskQueue::Task& task, uint64_t connection,
                ServiceTypes::TaskNumber number);

    ServiceTypes::TaskNumber number() const { return taskNumber; }
    uint64_t connection() const { return connectionNumber; }
    bool cancelled() const { return task.cancelled; }
    // False once the work of the task's connection was cancelled by a disconnect.
    bool isCurrent();

    // Fails with "Device not connected" when the connection is gone.
    Tolvane::Result call(ServiceCore::ProtocolCall call);
    // Runs call; when it fails, reports failure() as the task's error and returns it.
    Tolvane::Result callOrReport(ServiceCore::ProtocolCall call,
                                 Tolvane::FunctionRef<Tolvane::Result()> failure);
    void setState(State newState);
    void reportError(const char* text);
    // Reports failure's text as the task's error and returns failure.
    Tolvane::Result fail(Tolvane::Result failure);

    // Makes a link that a failed exchange left Failed usable again.
    void clearLinkError();
    // Sleeps ms, or less when the task is cancelled meanwhile.
    void pause(int ms);
    // A task may start before a new transport's reader has reported the link; its exchanges would
    // then fail with "Invalid state". Waits for that report, at most the configured time.
    void awaitLinkReport();

private:
    ServiceCore& core;
    Tolvane::TaskQueue::Task& task;
    const uint64_t connectionNumber;
    const ServiceTypes::TaskNumber taskNumber;
};

} // namespace Lowrig
