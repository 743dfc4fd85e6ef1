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
// Why archive must not be restored, naming the first cabinet whose samples are not all finite
// numbers (the device's DSP must never get one); empty when it may.
std::string restoreRefusal(const Tolvane::TolvaneData::LowrigArchive& archive);

// Writes an archive to the device: with keepBackup, after handing it the device's state read
// first; with ended, a restore that fails while writing recovers the link, reads the device again
// and goes back to Idle instead of ErrorState (ErrorState when that read fails too), then hands
// ended the report;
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
    // Recovers the link and reads the device into the service's copy; ErrorState when that fails.
    Tolvane::Result readBackAfterFailure(TaskContext& task) const;

    ServiceCore& core;
    std::shared_ptr<const Request> request;
};

} // namespace Lowrig
