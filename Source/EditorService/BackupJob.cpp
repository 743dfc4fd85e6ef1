#include "EditorService/BackupJob.h"

#include "EditorService/DeviceReads.h"
#include "EditorService/ServiceCore.h"
#include "EditorService/TaskContext.h"

#include <utility>

namespace Lowrig
{

using Tolvane::Result;
using Tolvane::TolvaneData::LowrigArchive;

BackupJob::BackupJob(ServiceCore& serviceCore, ServiceTypes::ProgressFunction progressFunction,
                     ServiceTypes::BackupDoneFunction doneFunction)
    : core(serviceCore), progress(std::move(progressFunction)), done(std::move(doneFunction))
{
}

Result BackupJob::operator()(TaskContext& task) const
{
    Tolvane::logMessage(Tolvane::Debug, "Starting backup");
    task.setState(ServiceCore::BackingUp);

    LowrigArchive archive;
    const Result read = readArchive(task, progress, archive);
    if (!read.ok)
        return read;

    task.setState(ServiceCore::Idle);
    refreshIfPending(core, task);
    done(archive);
    return Result::success;
}

} // namespace Lowrig
