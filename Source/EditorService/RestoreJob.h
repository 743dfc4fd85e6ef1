#pragma once

#include "Core/Result.h"
#include "DeviceData/TolvaneData.h"
#include "EditorService/ServiceTypes.h"

#include <memory>
#include <string>

namespace Lowrig
{

class ServiceCore;
class TaskContext;

// "globals, cabinet 0, the samples of cabinet 1", or "nothing".
std::string describeWritten(const ServiceTypes::RestoreReport& report);

// Writes an archive to the device: with keepBackup, after handing it the device's state read
// first; with ended, a restore that fails while writing reads the device again and goes back to
// Idle instead of ErrorState (ErrorState when that read fails too), then hands ended the report;
// ended also hears a complete restore. Runs on the worker thread, and so do the functions.
class RestoreJob
{
public:
    struct Request
    {
        std::shared_ptr<const Tolvane::TolvaneData::LowrigArchive> archive;
        ServiceTypes::ProgressFunction progress;
        ServiceTypes::KeepBackupFunction keepBackup;
        ServiceTypes::RestoreEndedFunction ended;
    };

    RestoreJob(ServiceCore& core, Request request);
    Tolvane::Result operator()(TaskContext& task) const;

private:
    Tolvane::Result writeArchive(TaskContext& task, ServiceTypes::RestoreReport& report) const;

    ServiceCore& core;
    std::shared_ptr<const Request> request;
};

} // namespace Lowrig
