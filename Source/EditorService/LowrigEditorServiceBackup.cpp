#include "EditorService/LowrigEditorService.h"

#include <algorithm>
#include <memory>
#include <string>

namespace Lowrig
{

using Tolvane::logMessage;
using Tolvane::Result;
using Tolvane::TolvaneProtocol;
using Tolvane::TolvaneData::ArchiveCabinet;
using Tolvane::TolvaneData::cabinetHalfSampleCount;
using Tolvane::TolvaneData::GlobalsMap;
using Tolvane::TolvaneData::LowrigArchive;

std::string LowrigEditorService::describeWritten(const RestoreReport& report)
{
    std::string parts;
    if (report.globalsWritten)
        parts = "globals";
    for (const int32_t slot : report.cabinetsWritten)
        parts += (parts.empty() ? "cabinet " : ", cabinet ") + std::to_string(slot);
    if (report.samplesOnlySlot >= 0)
        parts += (parts.empty() ? "the samples of cabinet " : ", the samples of cabinet ") +
                 std::to_string(report.samplesOnlySlot);
    return parts.empty() ? "nothing" : parts;
}

LowrigEditorService::TaskTicket LowrigEditorService::beginBackup(ProgressFunction progress,
                                                                 BackupDoneFunction done)
{
    return startTask(BackingUp, Job::Backup,
                     [this, progress, done](TaskRun& run) { return runBackup(run, progress, done); });
}

LowrigEditorService::TaskTicket LowrigEditorService::beginRestore(const LowrigArchive& archive,
                                                                  ProgressFunction progress,
                                                                  KeepBackupFunction keepBackup,
                                                                  RestoreEndedFunction ended)
{
    auto copy = std::make_shared<const LowrigArchive>(archive);
    auto request = std::make_shared<const RestoreRequest>(
        RestoreRequest{std::move(progress), std::move(keepBackup), std::move(ended)});
    return startTask(Restoring, Job::Restore,
                     [this, copy, request](TaskRun& run) { return runRestore(run, *copy, *request); });
}

Result LowrigEditorService::readArchive(TaskRun& run, const ProgressFunction& progress,
                                        LowrigArchive& archive)
{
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
    return Result::success;
}

Result LowrigEditorService::runBackup(TaskRun& run, const ProgressFunction& progress,
                                      const BackupDoneFunction& done)
{
    logMessage(Tolvane::Debug, "Starting backup");
    setState(run, BackingUp);

    LowrigArchive archive;
    const Result read = readArchive(run, progress, archive);
    if (!read.ok)
        return read;

    setState(run, Idle);
    refreshIfPending(run);
    done(archive);
    return Result::success;
}

Result LowrigEditorService::keepSafetyBackup(TaskRun& run, const KeepBackupFunction& keep, State fallback)
{
    logMessage(Tolvane::Debug, "Reading the device for a safety backup");
    LowrigArchive archive;
    const Result read = readArchive(run, {}, archive);
    if (!read.ok)
        return read;
    const Result kept = keep(archive);
    if (!kept.ok)
    {
        logMessage(Tolvane::Info, "No safety backup could be saved: nothing was written to the device");
        setState(run, fallback);
    }
    return kept;
}

Result LowrigEditorService::runRestore(TaskRun& run, const LowrigArchive& archive,
                                       const RestoreRequest& request)
{
    logMessage(Tolvane::Debug, "Starting restore");
    setState(run, Restoring);

    if (request.keepBackup)
    {
        const Result kept = keepSafetyBackup(run, request.keepBackup, Idle);
        if (!kept.ok)
            return kept;
    }

    RestoreReport report;
    const Result written = writeArchive(run, archive, request.progress, report);
    if (!written.ok)
    {
        report.failure = written.message;
        logMessage(Tolvane::Info, "Restore stopped (%s); written to the device: %s", written.message,
                   describeWritten(report).c_str());
        if (!request.ended)
            return taskFailure(run, written);
        // The device may be partly restored: show what it now holds, so that the caller can offer
        // to put the earlier state back.
        if (readDeviceState(run).ok)
            setState(run, Idle);
        request.ended(report);
        return written;
    }

    report.complete = true;
    setState(run, Idle);
    readDeviceState(run);
    if (request.ended)
        request.ended(report);
    return Result::success;
}

Result LowrigEditorService::writeArchive(TaskRun& run, const LowrigArchive& archive,
                                         const ProgressFunction& progress, RestoreReport& report)
{
    if (archive.globals)
    {
        const GlobalsMap& globals = *archive.globals;
        if (!callProtocol(run, [&globals](TolvaneProtocol& device) { return device.setGlobals(globals); }).ok)
            return TOLVANE_ERROR("Failed to set globals");
        report.globalsWritten = true;
    }

    for (const ArchiveCabinet& entry : archive.cabinets)
    {
        const uint32_t slot = static_cast<uint32_t>(entry.slot);
        if (progress)
            progress(entry.slot / 3.0);
        logMessage(Tolvane::Debug, "Restoring cabData %d", entry.slot);
        const float* samples = entry.cabinet.samples.data();
        if (!callProtocol(run, [slot, samples](TolvaneProtocol& device)
                          { return device.setCabinetData(slot, samples); })
                 .ok)
            return TOLVANE_ERROR("Failed to set cabinet data");
        report.samplesOnlySlot = entry.slot;
        logMessage(Tolvane::Debug, "Restoring cabName %d", entry.slot);
        const std::string& name = entry.cabinet.name;
        if (!callProtocol(run, [slot, &name](TolvaneProtocol& device)
                          { return device.setCabinetName(slot, name); })
                 .ok)
            return TOLVANE_ERROR("Failed to set cabinet name");
        report.samplesOnlySlot = -1;
        report.cabinetsWritten.push_back(entry.slot);
    }
    return Result::success;
}

} // namespace Lowrig
