#include "EditorService/CabinetWriteJob.h"

#include "DeviceProtocol/TolvaneProtocol.h"
#include "EditorService/ServiceCore.h"
#include "EditorService/TaskContext.h"

namespace Lowrig
{

using Tolvane::Result;
using Tolvane::TolvaneProtocol;
using Tolvane::TolvaneData::Cabinet;

CabinetWriteJob::CabinetWriteJob(ServiceCore& serviceCore, unsigned cabinetSlot, const Cabinet& written)
    : core(serviceCore), slot(cabinetSlot), cabinet(std::make_shared<const Cabinet>(written))
{
}

Result CabinetWriteJob::operator()(TaskContext& task) const
{
    const Cabinet& written = *cabinet;
    const unsigned target = slot;
    Result result = task.callOrReport([target, &written](TolvaneProtocol& device)
                                      { return device.setCabinetData(target, written.samples.data()); },
                                      [] { return TOLVANE_ERROR("Failed to set cabinet data"); });
    if (!result.ok)
        return result;
    result = task.callOrReport([target, &written](TolvaneProtocol& device)
                               { return device.setCabinetName(target, written.name); },
                               [] { return TOLVANE_ERROR("Failed to set cabinet name"); });
    if (!result.ok)
        return result;
    core.withGuarded([&](ServiceCore::Guarded& guarded)
                     { guarded.copy.setCabinetName(target, written.name); });
    core.listeners.dataRefreshed();
    return Result::success;
}

} // namespace Lowrig
