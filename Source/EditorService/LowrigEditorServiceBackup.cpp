#include "EditorService/LowrigEditorService.h"

#include <algorithm>
#include <memory>

namespace Lowrig
{

using Tolvane::logMessage;
using Tolvane::Result;
using Tolvane::TolvaneProtocol;
using Tolvane::TolvaneData::ArchiveCabinet;
using Tolvane::TolvaneData::cabinetHalfSampleCount;
using Tolvane::TolvaneData::GlobalsMap;
using Tolvane::TolvaneData::LowrigArchive;

Result LowrigEditorService::beginBackup(ProgressFunction progress, BackupDoneFunction done)
{
    return startTask(BackingUp,
                     [this, progress, done](TaskRun& run) { return runBackup(run, progress, done); });
}

Result LowrigEditorService::beginRestore(const LowrigArchive& archive, ProgressFunction progress)
{
    auto copy = std::make_shared<const LowrigArchive>(archive);
    return startTask(Restoring,
                     [this, copy, progress](TaskRun& run) { return runRestore(run, *copy, progress); });
}

Result LowrigEditorService::runBackup(TaskRun& run, const ProgressFunction& progress,
                                      const BackupDoneFunction& done)
{
    logMessage(Tolvane::Debug, "Starting backup");
    setState(run, BackingUp);

    LowrigArchive archive;
    archive.globals = std::make_unique<GlobalsMap>();
    GlobalsMap& globals = *archive.globals;
    if (const Result failed = callOrReport(
            run, [&globals](TolvaneProtocol& device) { return device.getGlobals(globals); },
            [] { return TOLVANE_ERROR("Failed to get globals"); });
        !failed.ok)
        return failed;

    for (unsigned slot = 0; slot < Tolvane::TolvaneData::cabinetSlotCount; ++slot)
    {
        archive.cabinets.push_back(ArchiveCabinet{static_cast<int32_t>(slot), {}});
        auto& cabinet = archive.cabinets.back().cabinet;
        if (progress)
            progress(slot / 3.0);
        logMessage(Tolvane::Debug, "Backup cabData %d", slot);
        float* samples = cabinet.samples.data();
        if (const Result failed = callOrReport(
                run,
                [slot, samples](TolvaneProtocol& device) { return device.getCabinetData(slot, samples); },
                [] { return TOLVANE_ERROR("Failed to get cabinet data"); });
            !failed.ok)
            return failed;
        std::copy(samples, samples + cabinetHalfSampleCount, samples + cabinetHalfSampleCount);
        logMessage(Tolvane::Debug, "Backup cabName %d", slot);
        std::string& name = cabinet.name;
        if (const Result failed = callOrReport(
                run, [slot, &name](TolvaneProtocol& device) { return device.getCabinetName(slot, name); },
                [] { return TOLVANE_ERROR("Failed to get cabinet name"); });
            !failed.ok)
            return failed;
    }

    setState(run, Idle);
    refreshIfPending(run);
    done(archive);
    return Result::success;
}

Result LowrigEditorService::runRestore(TaskRun& run, const LowrigArchive& archive,
                                       const ProgressFunction& progress)
{
    logMessage(Tolvane::Debug, "Starting restore");
    setState(run, Restoring);

    if (archive.globals)
    {
        const GlobalsMap& globals = *archive.globals;
        if (const Result failed = callOrReport(
                run, [&globals](TolvaneProtocol& device) { return device.setGlobals(globals); },
                [] { return TOLVANE_ERROR("Failed to set globals"); });
            !failed.ok)
            return failed;
    }

    for (const ArchiveCabinet& entry : archive.cabinets)
    {
        const uint32_t slot = static_cast<uint32_t>(entry.slot);
        if (progress)
            progress(entry.slot / 3.0);
        logMessage(Tolvane::Debug, "Restoring cabData %d", entry.slot);
        const float* samples = entry.cabinet.samples.data();
        if (const Result failed = callOrReport(
                run,
                [slot, samples](TolvaneProtocol& device) { return device.setCabinetData(slot, samples); },
                [] { return TOLVANE_ERROR("Failed to set cabinet data"); });
            !failed.ok)
            return failed;
        logMessage(Tolvane::Debug, "Restoring cabName %d", entry.slot);
        const std::string& name = entry.cabinet.name;
        if (const Result failed = callOrReport(
                run, [slot, &name](TolvaneProtocol& device) { return device.setCabinetName(slot, name); },
                [] { return TOLVANE_ERROR("Failed to set cabinet name"); });
            !failed.ok)
            return failed;
    }

    setState(run, Idle);
    readDeviceState(run);
    return Result::success;
}

} // namespace Lowrig
