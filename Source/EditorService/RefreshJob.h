#pragma once

#include "Core/Result.h"
#include "DeviceData/TolvaneData.h"

namespace Lowrig
{

class ServiceCore;
class TaskContext;

// Reads the device into the service's copy and sends the notify message. After an attach
// (connecting) it first waits for the device to settle, reads its versions (asking up to three
// times), pings it and checks the minimum versions: a device below them ends in FirmwareUpdateRequired with
// nothing read. Runs on the worker thread.
class RefreshJob
{
public:
    // settleMs: the wait after an attach (connecting only).
    RefreshJob(ServiceCore& core, bool connecting, int settleMs);
    Tolvane::Result operator()(TaskContext& task) const;

private:
    // firmwareCurrent tells the minimum version test.
    Tolvane::Result connectCheck(TaskContext& task, bool& firmwareCurrent) const;
    // Asks for the versions, twice more when an answer does not come or is refused.
    Tolvane::Result queryVersions(TaskContext& task,
                                  Tolvane::TolvaneData::FirmwareVersionInfo& version) const;
    bool meetsMinimumVersion(const Tolvane::TolvaneData::FirmwareVersionInfo& version) const;

    ServiceCore& core;
    bool connecting;
    int settleMs;
};

} // namespace Lowrig
