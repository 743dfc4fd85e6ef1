#pragma once

#include "Core/Result.h"
#include "DeviceData/TolvaneData.h"
#include "EditorService/ServiceTypes.h"

namespace Lowrig
{

class ServiceCore;
class TaskContext;

// The reads of the device that several jobs make. Each reports its own failure as the task's
// error. Worker thread.

// Globals and cabinet names into the service's copy; the listeners hear dataRefreshed.
Tolvane::Result readDeviceState(ServiceCore& core, TaskContext& task);
// The same, leaving a failure to the caller: the state is left as it is.
Tolvane::Result tryReadDeviceState(ServiceCore& core, TaskContext& task);
// readDeviceState when a cabinet change arrived while the device was busy.
Tolvane::Result refreshIfPending(ServiceCore& core, TaskContext& task);
// Globals and the three cabinets into archive.
Tolvane::Result readArchive(TaskContext& task, const ServiceTypes::ProgressFunction& progress,
                            Tolvane::TolvaneData::LowrigArchive& archive);
// Reads the device and hands it to keep; on a failure of keep, goes back to fallback.
Tolvane::Result keepSafetyBackup(TaskContext& task, const ServiceTypes::KeepBackupFunction& keep,
                                 ServiceTypes::State fallback);

} // namespace Lowrig
