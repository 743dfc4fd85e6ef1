#pragma once

#include "Core/Result.h"
#include "DeviceData/TolvaneData.h"

#include <memory>

namespace Lowrig
{

class ServiceCore;
class TaskContext;

// Writes one cabinet's samples and name to the device; its name then reaches the service's copy
// and the listeners hear dataRefreshed. Runs on the worker thread.
class CabinetWriteJob
{
public:
    CabinetWriteJob(ServiceCore& core, unsigned slot, const Tolvane::TolvaneData::Cabinet& cabinet);
    Tolvane::Result operator()(TaskContext& task) const;

private:
    ServiceCore& core;
    unsigned slot;
    std::shared_ptr<const Tolvane::TolvaneData::Cabinet> cabinet;
};

} // namespace Lowrig
