#pragma once

#include "Core/Result.h"
#include "EditorService/LowrigParamMap.h"
#include "EditorService/ServiceTypes.h"

#include <cstdint>
#include <map>

namespace Lowrig
{

class ServiceCore;
class TaskContext;

// Sends parameter values to the device, one task per write. While a write of the same parameter is
// still queued, a new value replaces the queued one (in its place) instead of queueing another
// write, so a writer that falls behind sends only the latest value. write is called from any
// thread; the writes run on the worker thread.
class ParameterWriter
{
public:
    explicit ParameterWriter(ServiceCore& core);
    ParameterWriter(const ParameterWriter&) = delete;
    ParameterWriter& operator=(const ParameterWriter&) = delete;

    // Allowed in Idle only; the state stays Idle.
    ServiceTypes::TaskTicket write(LowrigParamID id, const ParameterValue& value);

private:
    // Sends the value queued for id.
    Tolvane::Result send(TaskContext& task, LowrigParamID id);

    struct Queued
    {
        ParameterValue value;
        ServiceTypes::TaskNumber task;
        // The core's count of cancels when it was queued: a cancel since has dropped its task.
        uint64_t cancelCount;
    };

    ServiceCore& core;
    // Under the core's lock: the writes queued and not yet started, by parameter.
    std::map<LowrigParamID, Queued> queued;
};

} // namespace Lowrig
