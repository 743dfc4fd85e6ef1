/*
 * Reads globals, cabinet names and cabinet samples through the task's calls, one after another,
 * and stops at the first failure. A refresh collects everything in locals and stores it in the
 * guarded copy in one step, provided the task's connection is still the current one. The archive
 * read fills the caller's archive instead and leaves the copy alone. The safety backup builds on
 * the archive read and hands the result to a callback whose failure ends the job.
 */
#include "EditorService/DeviceReads.h"

#include "DeviceData/ByteOrder.h"
#include "DeviceProtocol/TolvaneProtocol.h"
#include "EditorService/PrintableName.h"
#include "EditorService/ServiceCore.h"
#include "EditorService/TaskContext.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Lowrig
{

using Tolvane::logMessage;
using Tolvane::Result;
using Tolvane::TolvaneProtocol;
using Tolvane::TolvaneData::ArchiveCabinet;
using Tolvane::TolvaneData::cabinetHalfSampleCount;
using Tolvane::TolvaneData::GlobalsMap;
using Tolvane::TolvaneData::LowrigArchive;

namespace
{
// Names come from the device: only printable ASCII reaches the log.
void logDeviceState(const GlobalsMap& globals, const std::vector<std::string>& names)
{
    for (const auto& [key, bits] : globals)
        logMessage(Tolvane::Debug, "LowrigEditorService: Global %d = %g", static_cast<int>(key),
                   static_cast<double>(Tolvane::floatFromBits(bits)));
    for (size_t slot = 0; slot < names.size(); ++slot)
        logMessage(Tolvane::Debug, "LowrigEditorService: Cabinet %zu name: %s", slot,
                   printableName(names[slot]).c_str());
}
} // namespace

namespace
{
// Shared body of readDeviceState and tryReadDeviceState. With reportFailure a failed read goes
// through task.fail; without it the result is only returned, and the caller decides what it means.
Result readInto(ServiceCore& core, TaskContext& task, bool reportFailure)
{
    const auto failedBecause = [&task, reportFailure](Result failure)
    {
        return reportFailure ? task.fail(failure) : failure;
    };
    // Cleared before the first read, not after the last: a cabinet change that arrives while the
    // reads run sets the flag again and leads to another refresh. Clearing it at the end would
    // lose that change.
    core.withGuarded([](ServiceCore::Guarded& guarded) { guarded.refreshPending = false; });
    GlobalsMap globals;
    if (!task.call([&globals](TolvaneProtocol& device) { return device.getGlobals(globals); }).ok)
        return failedBecause(TOLVANE_ERROR("Failed to get globals"));

    std::vector<std::string> names(Tolvane::TolvaneData::cabinetSlotCount);
    for (unsigned slot = 0; slot < names.size(); ++slot)
    {
        std::string& name = names[slot];
        if (!task.call([slot, &name](TolvaneProtocol& device) { return device.getCabinetName(slot, name); })
                 .ok)
            return failedBecause(TOLVANE_ERROR("Failed to get cabinet name"));
    }
    // Logged before the store, which moves both containers out.
    logDeviceState(globals, names);
    // What was read belongs to a device that is gone.
    if (!core.withGuardedIfCurrent(task.connection(), [&](ServiceCore::Guarded& guarded)
                                   { guarded.copy.store(std::move(globals), std::move(names)); }))
        return TOLVANE_ERROR("Task cancelled");
    // Sent once the guarded section has ended and the copy is complete, so listeners that query
    // the service get the new values.
    core.listeners.dataRefreshed();
    return Result::success;
}
} // namespace

Result readDeviceState(ServiceCore& core, TaskContext& task)
{
    return readInto(core, task, true);
}

Result tryReadDeviceState(ServiceCore& core, TaskContext& task)
{
    return readInto(core, task, false);
}

Result refreshIfPending(ServiceCore& core, TaskContext& task)
{
    // Takes and clears the flag in one guarded step. A change flagged between a separate test and
    // reset would be wiped without a refresh.
    const bool pending = core.withGuarded(
        [](ServiceCore::Guarded& guarded)
        {
            const bool wasPending = guarded.refreshPending;
            guarded.refreshPending = false;
            return wasPending;
        });
    return pending ? readDeviceState(core, task) : Result::success;
}

Result readArchive(TaskContext& task, const ServiceTypes::ProgressFunction& progress, LowrigArchive& archive)
{
    // A fresh map replaces whatever globals the archive held.
    archive.globals = std::make_unique<GlobalsMap>();
    GlobalsMap& globals = *archive.globals;
    if (const Result failed =
            task.callOrReport([&globals](TolvaneProtocol& device) { return device.getGlobals(globals); },
                              [] { return TOLVANE_ERROR("Failed to get globals"); });
        !failed.ok)
        return failed;

    for (unsigned slot = 0; slot < Tolvane::TolvaneData::cabinetSlotCount; ++slot)
    {
        // Cabinets are appended, so entries already in the archive would stay ahead of the new
        // ones. The reference to the new element is taken again in each round, because the next
        // push_back may move the elements. A failure leaves the archive filled up to that point.
        archive.cabinets.push_back(ArchiveCabinet{static_cast<int32_t>(slot), {}});
        auto& cabinet = archive.cabinets.back().cabinet;
        // Reports the share finished before this slot: 0 for slot 0, about 0.33 for slot 1 and
        // 0.67 for slot 2. The value 1.0 is not reported here.
        if (progress)
            progress(slot / 3.0);
        logMessage(Tolvane::Debug, "Backup cabData %d", slot);
        float* samples = cabinet.samples.data();
        if (const Result failed = task.callOrReport(
                [slot, samples](TolvaneProtocol& device) { return device.getCabinetData(slot, samples); },
                [] { return TOLVANE_ERROR("Failed to get cabinet data"); });
            !failed.ok)
            return failed;
        // Repeats the first half of the samples in the second half: the sample at index i also
        // lands at cabinetHalfSampleCount + i.
        std::copy(samples, samples + cabinetHalfSampleCount, samples + cabinetHalfSampleCount);
        logMessage(Tolvane::Debug, "Backup cabName %d", slot);
        std::string& name = cabinet.name;
        if (const Result failed = task.callOrReport(
                [slot, &name](TolvaneProtocol& device) { return device.getCabinetName(slot, name); },
                [] { return TOLVANE_ERROR("Failed to get cabinet name"); });
            !failed.ok)
            return failed;
    }
    return Result::success;
}

Result keepSafetyBackup(TaskContext& task, const ServiceTypes::KeepBackupFunction& keep,
                        ServiceTypes::State fallback)
{
    logMessage(Tolvane::Debug, "Reading the device for a safety backup");
    LowrigArchive archive;
    // The empty progress function is allowed, as readArchive tests it before calling. A failed
    // read has already been reported there, so it is returned without going to fallback.
    const Result read = readArchive(task, {}, archive);
    if (!read.ok)
        return read;
    const Result kept = keep(archive);
    if (!kept.ok)
    {
        logMessage(Tolvane::Info, "No safety backup could be saved: nothing was written to the device");
        // The device itself is fine when only the saving failed, so the state returns to fallback
        // and not to an error. The failure is still returned, which lets the caller stop before it
        // writes.
        task.setState(fallback);
    }
    return kept;
}

} // namespace Lowrig
