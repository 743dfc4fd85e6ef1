#include "EditorService/LowrigEditorService.h"

namespace Lowrig
{

using Tolvane::logMessage;
using Tolvane::Result;
using Tolvane::TolvaneProtocol;

LowrigEditorService::TaskTicket LowrigEditorService::connect(TolvaneProtocol* newProtocol)
{
    logMessage(Tolvane::Debug, "connect");
    if (newProtocol == nullptr)
        return TOLVANE_ERROR("No protocol to connect");

    TolvaneProtocol* previous;
    bool deviceCameBack;
    {
        std::lock_guard<std::mutex> guard(stateLock);
        previous = protocol;
        protocol = newProtocol;
        deviceCameBack = updateInProgress;
        updateInProgress = false;
    }
    // The protocol calls connectionStateChanged with its own lock held, which takes stateLock.
    if (previous != nullptr)
        previous->setHandler(nullptr);
    newProtocol->setHandler(this);

    if (deviceCameBack)
        return Result::success;
    setState(Idle);
    return beginRefreshAll(true);
}

Result LowrigEditorService::disconnect()
{
    logMessage(Tolvane::Debug, "disconnect");
    TolvaneProtocol* previous;
    bool updating;
    {
        std::lock_guard<std::mutex> guard(stateLock);
        previous = protocol;
        protocol = nullptr;
        updating = updateInProgress;
        if (!updating)
        {
            ++connectionNumber;
            cancelQueuedLocked();
        }
    }
    if (previous != nullptr)
        previous->setHandler(nullptr);
    if (!updating)
        setState(NotConnected);

    std::unique_lock<std::mutex> guard(stateLock);
    callsDone.wait(guard, [this] { return callsInFlight == 0; });
    return Result::success;
}

Result LowrigEditorService::cancelAll()
{
    logMessage(Tolvane::Debug, "LowrigEditorService: cancelAll");
    std::lock_guard<std::mutex> guard(stateLock);
    cancelQueuedLocked();
    return Result::success;
}

void LowrigEditorService::cancelQueuedLocked()
{
    taskQueue.cancelAll();
    // Their tasks will not run: a later write of the same parameter must queue a task of its own.
    queuedParameterValues.clear();
}

void LowrigEditorService::notifyReceived(const uint8_t*, size_t) {}

void LowrigEditorService::connectionStateChanged(int linkState)
{
    {
        std::lock_guard<std::mutex> guard(stateLock);
        if (updateInProgress)
            return;
    }
    if (linkState != Tolvane::Failed)
        return;
    reportError("A communication error occurred");
    cancelAll();
}

bool LowrigEditorService::isCurrent(const TaskRun& run)
{
    std::lock_guard<std::mutex> guard(stateLock);
    return run.connection == connectionNumber;
}

Result LowrigEditorService::callProtocol(TaskRun& run, const ProtocolCall& call)
{
    TolvaneProtocol* current;
    {
        std::lock_guard<std::mutex> guard(stateLock);
        if (protocol == nullptr || run.connection != connectionNumber)
            return TOLVANE_ERROR("Device not connected");
        current = protocol;
        ++callsInFlight;
    }
    const Result result = call(*current);
    {
        std::lock_guard<std::mutex> guard(stateLock);
        --callsInFlight;
    }
    callsDone.notify_all();
    return result;
}

} // namespace Lowrig
