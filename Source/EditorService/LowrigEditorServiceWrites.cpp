#include "EditorService/LowrigEditorService.h"

#include <cstring>
#include <memory>

namespace Lowrig
{

using Tolvane::logMessage;
using Tolvane::Result;
using Tolvane::TolvaneProtocol;
using Tolvane::TolvaneData::Cabinet;

Result LowrigEditorService::setParameterValue(LowrigParamID id, const ParameterValue& value)
{
    logMessage(Tolvane::Debug, "LowrigEditorService: setParameterValue(%d,%f)", static_cast<int>(id),
               static_cast<double>(static_cast<float>(value.value)));
    return startTask(Idle, [this, id, value](TaskRun& run) { return runParameterWrite(run, id, value); });
}

Result LowrigEditorService::setCabinet(unsigned slot, const Cabinet& cabinet)
{
    std::lock_guard<std::mutex> guard(stateLock);
    if (protocol != nullptr && state == Idle)
    {
        auto copy = std::make_shared<const Cabinet>(cabinet);
        queueLocked([this, slot, copy](TaskRun& run) { return runCabinetWrite(run, slot, *copy); });
    }
    else
    {
        refreshPending = true;
    }
    return Result::success;
}

Result LowrigEditorService::runParameterWrite(TaskRun& run, LowrigParamID id, const ParameterValue& value)
{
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

Result LowrigEditorService::runCabinetWrite(TaskRun& run, unsigned slot, const Cabinet& cabinet)
{
    if (!callProtocol(run, [slot, &cabinet](TolvaneProtocol& device)
                      { return device.setCabinetData(slot, cabinet.samples.data()); })
             .ok)
        return taskFailure(run, TOLVANE_ERROR("Failed to set cabinet data"));
    if (!callProtocol(run, [slot, &cabinet](TolvaneProtocol& device)
                      { return device.setCabinetName(slot, cabinet.name); })
             .ok)
        return taskFailure(run, TOLVANE_ERROR("Failed to set cabinet name"));
    {
        std::lock_guard<std::mutex> guard(stateLock);
        if (slot < cabinetNames.size())
            cabinetNames[slot] = cabinet.name;
    }
    notifyDataRefreshed();
    return Result::success;
}

} // namespace Lowrig
