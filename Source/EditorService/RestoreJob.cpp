/*
 * Writes an archive to the device and keeps account of how far it got. The job optionally saves
 * the present state first, then writeArchive sends the globals and each cabinet, updating a
 * RestoreReport after each successful call. When a write fails, that report says what the device
 * has already taken. With an ended function the job then tries to read the device back before
 * handing over the report; without one it fails the task at once. restoreRefusal and
 * describeWritten are helpers for judging an archive and putting a report into words.
 */
#include "EditorService/RestoreJob.h"

#include "DeviceProtocol/TolvaneProtocol.h"
#include "EditorService/DeviceReads.h"
#include "EditorService/PrintableName.h"
#include "EditorService/ServiceCore.h"
#include "EditorService/TaskContext.h"

#include <utility>

namespace Lowrig
{

using Tolvane::logMessage;
using Tolvane::Result;
using Tolvane::TolvaneProtocol;
using Tolvane::TolvaneData::ArchiveCabinet;
using Tolvane::TolvaneData::GlobalsMap;
using RestoreReport = ServiceTypes::RestoreReport;

namespace
{
constexpr int readBackAttempts = 3;
} // namespace

std::string describeWritten(const RestoreReport& report)
{
    std::string parts;
    if (report.globalsWritten)
        parts = "globals";
    for (const int32_t slot : report.cabinetsWritten)
        parts += (parts.empty() ? "cabinet " : ", cabinet ") + std::to_string(slot);
    // A negative slot means that no cabinet was left half written. With globals and cabinet 0
    // written and slot 1 here, the text is "globals, cabinet 0, the samples of cabinet 1".
    if (report.samplesOnlySlot >= 0)
        parts += (parts.empty() ? "the samples of cabinet " : ", the samples of cabinet ") +
                 std::to_string(report.samplesOnlySlot);
    return parts.empty() ? "nothing" : parts;
}

std::string restoreRefusal(const Tolvane::TolvaneData::LowrigArchive& archive)
{
    for (const ArchiveCabinet& entry : archive.cabinets)
    {
        // Stops at the first such cabinet. The name goes through printableName because it comes
        // from the backup and ends up in a message.
        if (!Tolvane::TolvaneData::hasOnlyFiniteSamples(entry.cabinet))
            return "Cabinet " + std::to_string(entry.slot) + " (\"" + printableName(entry.cabinet.name) +
                   "\") of the backup holds samples that are not finite numbers (NaN or infinity): nothing "
                   "was written to the device.";
    }
    return {};
}

// The request is shared and const, so copies of the job, which a std::function may make, refer to
// one archive and one set of functions.
RestoreJob::RestoreJob(ServiceCore& serviceCore, Request restoreRequest)
    : core(serviceCore), request(std::make_shared<const Request>(std::move(restoreRequest)))
{
}

Result RestoreJob::operator()(TaskContext& task) const
{
    logMessage(Tolvane::Debug, "Starting restore");
    task.setState(ServiceCore::Restoring);

    if (request->keepBackup)
    {
        const Result kept = keepSafetyBackup(task, request->keepBackup, ServiceCore::Idle);
        // Without the safety backup nothing is written, and ended is not called.
        if (!kept.ok)
            return kept;
    }

    RestoreReport report;
    const Result written = writeArchive(task, report);
    if (!written.ok)
    {
        report.failure = written.message;
        logMessage(Tolvane::Info, "Restore stopped (%s); written to the device: %s", written.message,
                   describeWritten(report).c_str());
        if (!request->ended)
            return task.fail(written);
        // The device may be partly restored: show what it now holds, so that the caller can offer
        // to put the earlier state back.
        if (readBackAfterFailure(task).ok)
            task.setState(ServiceCore::Idle);
        request->ended(report);
        // The result stays that of the failed write, even when the device was read back.
        return written;
    }

    report.complete = true;
    task.setState(ServiceCore::Idle);
    readDeviceState(core, task);
    if (request->ended)
        request->ended(report);
    return Result::success;
}

Result RestoreJob::readBackAfterFailure(TaskContext& task) const
{
    Result read = Result::success;
    for (int attempt = 1; attempt <= readBackAttempts; ++attempt)
    {
        // The failed write left the link Failed, and its answer may still be on the way: the ping
        // takes it in before the reads begin.
        task.clearLinkError();
        bool alive = false;
        if (task.call([&alive](TolvaneProtocol& device) { return device.ping(alive); }).ok && alive)
        {
            // A failed read goes round again, starting with a new ping; only the last failure is
            // reported.
            read = tryReadDeviceState(core, task);
            if (read.ok)
                return read;
        }
        else
        {
            read = TOLVANE_ERROR("The device does not answer after the failed restore");
        }
        if (!task.isCurrent())
            break;
    }
    // Reached only with a failure in read, since each pass either returns on success or stores an
    // error.
    return task.fail(read);
}

Result RestoreJob::writeArchive(TaskContext& task, RestoreReport& report) const
{
    const Tolvane::TolvaneData::LowrigArchive& archive = *request->archive;
    if (archive.globals)
    {
        const GlobalsMap& globals = *archive.globals;
        if (!task.call([&globals](TolvaneProtocol& device) { return device.setGlobals(globals); }).ok)
            return TOLVANE_ERROR("Failed to set globals");
        report.globalsWritten = true;
    }

    for (const ArchiveCabinet& entry : archive.cabinets)
    {
        const uint32_t slot = static_cast<uint32_t>(entry.slot);
        // Reported before the cabinet is written and computed from its slot number, not from how
        // many are done: slots 0, 1 and 2 give 0, 0.33 and 0.67.
        if (request->progress)
            request->progress(entry.slot / 3.0);
        logMessage(Tolvane::Debug, "Restoring cabData %d", entry.slot);
        const float* samples = entry.cabinet.samples.data();
        if (!task.call([slot, samples](TolvaneProtocol& device)
                       { return device.setCabinetData(slot, samples); })
                 .ok)
            return TOLVANE_ERROR("Failed to set cabinet data");
        // Samples and name go in two calls. Until the name is written the slot counts as samples
        // only, so if naming slot 1 fails, the report lists cabinet 0 as written and slot 1 here.
        report.samplesOnlySlot = entry.slot;
        logMessage(Tolvane::Debug, "Restoring cabName %d", entry.slot);
        const std::string& name = entry.cabinet.name;
        if (!task.call([slot, &name](TolvaneProtocol& device) { return device.setCabinetName(slot, name); })
                 .ok)
            return TOLVANE_ERROR("Failed to set cabinet name");
        // Cleared before the slot joins cabinetsWritten, so that describeWritten does not name it
        // twice.
        report.samplesOnlySlot = -1;
        report.cabinetsWritten.push_back(entry.slot);
    }
    return Result::success;
}

} // namespace Lowrig
