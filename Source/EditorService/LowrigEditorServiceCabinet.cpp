#include "EditorService/LowrigEditorService.h"

#include <memory>

namespace Lowrig
{

using Tolvane::Result;
using Tolvane::TolvaneProtocol;
using Tolvane::TolvaneData::Cabinet;

LowrigEditorService::TaskTicket LowrigEditorService::setCabinet(unsigned slot, const Cabinet& cabinet)
{
    std::lock_guard<std::mutex> guard(stateLock);
    if (protocol == nullptr || state != Idle)
    {
        refreshPending = true;
        return Result::success;
    }
    auto copy = std::make_shared<const Cabinet>(cabinet);
    return {Result::success, queueLocked(Job::CabinetWrite, [this, slot, copy](TaskRun& run)
                                         { return runCabinetWrite(run, slot, *copy); })};
}

Result LowrigEditorService::runCabinetWrite(TaskRun& run, unsigned slot, const Cabinet& cabinet)
{
    Result result = callOrReport(
        run,
        [slot, &cabinet](TolvaneProtocol& device)
        { return device.setCabinetData(slot, cabinet.samples.data()); },
        [] { return TOLVANE_ERROR("Failed to set cabinet data"); });
    if (!result.ok)
        return result;
    result = callOrReport(
        run, [slot, &cabinet](TolvaneProtocol& device) { return device.setCabinetName(slot, cabinet.name); },
        [] { return TOLVANE_ERROR("Failed to set cabinet name"); });
    if (!result.ok)
        return result;
    {
        std::lock_guard<std::mutex> guard(stateLock);
        if (slot < cabinetNames.size())
            cabinetNames[slot] = cabinet.name;
    }
    notifyDataRefreshed();
    return Result::success;
}

} // namespace Lowrig
