#pragma once

#include "Core/Result.h"
#include "DeviceData/FirmwareImage.h"
#include "DeviceData/TolvaneData.h"
#include "EditorService/ServiceTypes.h"

#include <memory>

namespace Lowrig
{

class ServiceCore;
class TaskContext;

// Sends a firmware image (one checkFirmwareImage passed), waits for the device to restart and come
// back, reads its versions again and queues a refresh; it fails unless the device came back with
// the DSP version the image installs. When the answer to the image's end is lost, it waits for the restart
// all the same and reports only what the device that comes back says. keepBackup is used only when the update
// starts from Idle (a device in the other states cannot be read). Runs on the worker thread; progress runs
// there while the protocol's command lock is held.
class FirmwareJob
{
public:
    struct Request
    {
        std::shared_ptr<const Tolvane::TolvaneData::LowrigArchive> archive;
        ServiceTypes::ProgressFunction progress;
        ServiceTypes::KeepBackupFunction keepBackup;
        ServiceTypes::State startedFrom = ServiceTypes::Idle;
    };

    FirmwareJob(ServiceCore& core, Request request);
    Tolvane::Result operator()(TaskContext& task) const;

private:
    // Fails with timeoutText when the device has not come back after the configured polls.
    Tolvane::Result awaitReconnect(TaskContext& task, const char* timeoutText) const;
    // The refresh that follows reads no versions, and the device now runs the new firmware, or
    // should: anything but the image's DSP version fails.
    Tolvane::Result readVersionsAgain(TaskContext& task, const Tolvane::FirmwareImageVersion& expected) const;
    void clearUpdateInProgress() const;

    ServiceCore& core;
    std::shared_ptr<const Request> request;
};

} // namespace Lowrig
