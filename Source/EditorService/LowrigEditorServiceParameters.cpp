#include "EditorService/LowrigEditorService.h"

#include <cstring>

namespace Lowrig
{

using Tolvane::logMessage;
using Tolvane::Result;
using Tolvane::TolvaneProtocol;

LowrigEditorService::TaskTicket LowrigEditorService::setParameterValue(LowrigParamID id,
                                                                       const ParameterValue& value)
{
    logMessage(Tolvane::Debug, "LowrigEditorService: setParameterValue(%d,%f)", static_cast<int>(id),
               static_cast<double>(static_cast<float>(value.value)));
    return startWork([](State current) { return current == Idle; }, Idle,
                     [this, id, &value](State)
                     {
                         // A write still queued sends the newest value instead, in its place.
                         const auto queued = queuedParameterValues.find(id);
                         if (queued != queuedParameterValues.end())
                         {
                             queued->second.first = value;
                             return queued->second.second;
                         }
                         const TaskNumber number = queueLocked(Job::ParameterWrite, [this, id](TaskRun& run)
                                                               { return runParameterWrite(run, id); });
                         queuedParameterValues.emplace(id, std::make_pair(value, number));
                         return number;
                     });
}

Result LowrigEditorService::runParameterWrite(TaskRun& run, LowrigParamID id)
{
    ParameterValue value;
    {
        std::lock_guard<std::mutex> guard(stateLock);
        const auto queued = queuedParameterValues.find(id);
        if (queued == queuedParameterValues.end() || run.connection != connectionNumber)
            return TOLVANE_ERROR("Task cancelled");
        value = queued->second.first;
        queuedParameterValues.erase(queued);
    }
    const ParameterInfo* info = parameterMap.findParameter(id);
    if (info == nullptr)
        return TOLVANE_ERROR("Parameter not found");
    const float x = LowrigParamMap::toDeviceValue(value);
    const Result sent = callProtocol(run, [info, x](TolvaneProtocol& device)
                                     { return device.setParameter(info->address, x); });
    if (!sent.ok)
        return sent;
    {
        std::lock_guard<std::mutex> guard(stateLock);
        uint32_t bits;
        std::memcpy(&bits, &x, sizeof(bits));
        globalsCache[info->key] = bits;
    }
    callListeners(
        [id, &value](Listener& listener)
        {
            if (listener.parameterChanged)
                listener.parameterChanged(id, value);
        });
    return Result::success;
}

} // namespace Lowrig
