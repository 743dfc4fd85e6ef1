#pragma once

#include "Core/Result.h"
#include "EditorService/ServiceTypes.h"

namespace Lowrig
{

class ServiceCore;
class TaskContext;

// Reads the globals and the three cabinets and hands the archive to done, back in Idle. Runs on the
// worker thread; progress and done run there too.
class BackupJob
{
public:
    BackupJob(ServiceCore& core, ServiceTypes::ProgressFunction progress,
              ServiceTypes::BackupDoneFunction done);
    Tolvane::Result operator()(TaskContext& task) const;

private:
    ServiceCore& core;
    ServiceTypes::ProgressFunction progress;
    ServiceTypes::BackupDoneFunction done;
};

} // namespace Lowrig
