/*
 * Ties one run of a task to the connection it was queued for. Protocol calls and state changes
 * hand that connection's number to the core, which applies them to that connection. Failures come
 * back as Result values, and fail and callOrReport also put their text into the error state on the
 * way.
 */
#include "EditorService/TaskContext.h"

#include "DeviceProtocol/TolvaneProtocol.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Lowrig
{

using Tolvane::Result;
using Tolvane::TolvaneProtocol;

TaskContext::TaskContext(ServiceCore& serviceCore, Tolvane::TaskQueue::Task& queued, uint64_t connection,
                         ServiceTypes::TaskNumber number)
    : core(serviceCore), task(queued), connectionNumber(connection), taskNumber(number)
{
}

bool TaskContext::isCurrent()
{
    return core.isCurrent(connectionNumber);
}

Result TaskContext::call(ServiceCore::ProtocolCall protocolCall)
{
    return core.callProtocol(connectionNumber, protocolCall);
}

Result TaskContext::callOrReport(ServiceCore::ProtocolCall protocolCall,
                                 Tolvane::FunctionRef<Result()> failure)
{
    // The failed call's own message is dropped in favour of the one failure() builds, and
    // failure() does not run on success.
    if (call(protocolCall).ok)
        return Result::success;
    return fail(failure());
}

void TaskContext::setState(State newState)
{
    core.setStateFor(connectionNumber, newState);
}

void TaskContext::reportError(const char* text)
{
    core.setStateFor(connectionNumber, ServiceTypes::ErrorState, text);
}

Result TaskContext::fail(Result failure)
{
    reportError(failure.message);
    return failure;
}

void TaskContext::clearLinkError()
{
    // The result is ignored: with the connection gone there is no link left to clear.
    call(
        [](TolvaneProtocol& device)
        {
            device.clearError();
            return Result::success;
        });
}

void TaskContext::pause(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    const auto slice = std::chrono::milliseconds(10);
    // Sleeping in slices of at most 10 ms lets a cancel end the wait soon; 25 ms becomes 10, 10
    // and 5. Zero or negative ms returns without sleeping.
    while (!task.cancelled)
    {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(slice, end - now));
    }
}

void TaskContext::awaitLinkReport()
{
    // The configured wait must not be negative, or the cast turns it into a huge one.
    const unsigned waitMs = static_cast<unsigned>(core.config.linkReportWaitMs);
    call(
        [waitMs](TolvaneProtocol& device)
        {
            device.awaitLinkReport(waitMs);
            return Result::success;
        });
}

} // namespace Lowrig
