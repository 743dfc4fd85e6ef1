/*
 * Carries each of the window's commands from the user's choice to a task of the service, and
 * reports how it went. A command typically opens a file dialog, whose callback remembers the
 * folder, checks or loads the file and starts the task. Starting happens on the GUI thread, so a
 * refused start is shown directly; what the task reports later comes back through a handle of
 * anchor, posted to the GUI thread. Restores loop back on themselves: restoreEnded may offer a
 * put-back, which runs with the same callbacks and ends in restoreEnded again.
 */
#include "UI/Main/CommandFlows.h"

#include "Bundles/FileReplacement.h"
#include "Bundles/JuceText.h"
#include "Bundles/SafetyBackups.h"
#include "CabinetImport/CabinetExport.h"
#include "Commands/CabinetSource.h"
#include "Commands/DeviceBackup.h"
#include "Commands/FirmwareSource.h"
#include "Commands/SafeRestore.h"
#include "UI/Main/LastDirectory.h"

#include <memory>

using Lowrig::LowrigEditorService;
using Tolvane::logMessage;
using Tolvane::TolvaneData::Cabinet;
using Tolvane::TolvaneData::LowrigArchive;
using State = LowrigEditorService::State;

namespace
{
// An empty file stands for "none" throughout: a dialog left without a choice, and a restore that
// has no safety backup to name.
bool chosen(const juce::File& file)
{
    return file != juce::File();
}

juce::File defaultBackupsFolder(juce::PropertiesFile* settings)
{
    // Without settings there is no place to derive a folder from, so the result is the empty file.
    return settings != nullptr ? Lowrig::safetyBackupsFolder(settings->getFile()) : juce::File();
}
} // namespace

// options is taken by value because the dialogs are moved out of it. anchor is declared last in
// the class, so it is built after the members the callbacks use and destroyed before them.
CommandFlows::CommandFlows(juce::PropertiesFile* settingsFile, LowrigEditorService& editorService,
                           AlertQueue& alertQueue, CommandOptions options, Window windowCalls)
    : settings(settingsFile), service(editorService), alerts(alertQueue), window(std::move(windowCalls)),
      fileDialogs(options.dialogs != nullptr ? std::move(options.dialogs)
                                             : std::make_unique<SystemFileDialogs>()),
      builtInFirmwareAllowed(options.builtInFirmwareAllowed),
      backupsFolder(options.backupsFolder != juce::File() ? options.backupsFolder
                                                          : defaultBackupsFolder(settingsFile)),
      anchor(*this)
{
}

CommandFlows::~CommandFlows() = default;

// Call it just before starting a task: it sets the shown progress back to 0 at once, on the
// calling thread, and only the function it returns is for the worker thread. That function holds a
// handle instead of this, so a progress step that arrives after the flows are gone touches
// nothing.
LowrigEditorService::ProgressFunction CommandFlows::progressReporter()
{
    window.reportProgress(0.0);
    return [flows = anchor.handle()](double progress)
    {
        flows.post([progress](CommandFlows& target) { target.window.reportProgress(progress); });
    };
}

// Used for firmware updates only. A restore gets the same folder, log and failure alert as
// separate parts, through startRestore and restoreCallbacks.
LowrigEditorService::KeepBackupFunction CommandFlows::safetyBackupKeeper()
{
    return Commands::SafeRestore::safetyBackupKeeper(backupsFolder, logSafetyBackup(), safetyBackupFailure());
}

std::function<void(const juce::File&)> CommandFlows::logSafetyBackup()
{
    // Captures nothing of the flows, so it needs no handle and can log straight from the worker
    // thread.
    return [](const juce::File& file)
    {
        logMessage(Tolvane::Info, "Safety backup of the device saved to %s",
                   file.getFullPathName().toRawUTF8());
    };
}

std::function<void(const Tolvane::Result&)> CommandFlows::safetyBackupFailure()
{
    return [flows = anchor.handle()](const Tolvane::Result& result)
    {
        // The reason goes to the log here, while result is still at hand; the alert has a fixed
        // text, so the posted function need not carry result along.
        logMessage(Tolvane::Error, "Failed to save safety backup: %s", result.message);
        flows.post([](CommandFlows& target) { target.window.showError("Failed to save safety backup"); });
    };
}

void CommandFlows::chooseBackupTarget()
{
    fileDialogs->open(
        {FileDialogRequest::Save, "Save Backup Bundle", getDefaultFile(settings, "Backup.bbu"), "*.bbu"},
        [this](const juce::File& file)
        {
            if (!chosen(file))
                return;
            // Remembered before the backup starts, so the next dialog opens in this folder even if
            // the backup fails.
            setLastDirectory(settings, file);
            startBackup(file);
        });
}

void CommandFlows::startBackup(const juce::File& target)
{
    // Runs when the task ends, possibly long after this function has returned, so it keeps its own
    // copy of target. Logging needs no window and happens directly; only the alert goes through
    // the handle.
    const auto written = [flows = anchor.handle(), target](const Tolvane::Result& result)
    {
        // Written even when the window has gone meanwhile: the device was read completely.
        if (result.ok)
        {
            logMessage(Tolvane::Info, "Backup saved to %s", target.getFullPathName().toRawUTF8());
            return;
        }
        TOLVANE_ERROR("Failed to save archive");
        flows.post([](CommandFlows& alive) { alive.window.showError("Failed to save archive"); });
    };
    // A refused start is reported here, on the GUI thread, so the alert needs no posting.
    if (!Commands::DeviceBackup::start(service, target, progressReporter(), written).ok)
    {
        window.showError("Failed to start backup");
        TOLVANE_ERROR("Failed to start backup");
    }
}

void CommandFlows::chooseBundleToRestore()
{
    fileDialogs->open({FileDialogRequest::Open, "Restore Backup Bundle", getLastDirectory(settings), "*.bbu"},
                      [this](const juce::File& file)
                      {
                          if (!chosen(file))
                              return;
                          setLastDirectory(settings, file);
                          LowrigArchive archive;
                          // The bundle is read completely before the service is asked for
                          // anything, so an unreadable file leaves the device as it was.
                          if (!Commands::SafeRestore::readBundle(file, archive).ok)
                          {
                              window.showError("Failed to load backup");
                              TOLVANE_ERROR("Failed to load backup");
                              return;
                          }
                          startRestore(archive);
                      });
}

// Shared by startRestore and putBack, so a put-back that stops early is reported the same way as a
// restore. Building the callbacks also resets the progress, through progressReporter, so make a
// new set for each start.
Commands::SafeRestore::Callbacks CommandFlows::restoreCallbacks()
{
    Commands::SafeRestore::Callbacks callbacks;
    callbacks.progress = progressReporter();
    callbacks.safetyBackupSaved = logSafetyBackup();
    callbacks.safetyBackupFailed = safetyBackupFailure();
    callbacks.ended =
        [flows = anchor.handle()](const Commands::SafeRestore::Report& report, const juce::File& file)
    {
        // report and file are references that need not outlive this call, while the posted
        // function runs later; hence the copies.
        flows.post([report, file](CommandFlows& target) { target.restoreEnded(report, file); });
    };
    return callbacks;
}

void CommandFlows::startRestore(const LowrigArchive& archive)
{
    // Asked before starting, so a bundle that cannot be restored is turned down with its reason
    // and no task is begun. An empty text means there is no objection.
    const std::string refusal = LowrigEditorService::restoreRefusal(archive);
    if (!refusal.empty())
    {
        alerts.showError(juce::String(refusal));
        return;
    }
    if (!Commands::SafeRestore::start(service, archive, {true, backupsFolder}, restoreCallbacks()).ok)
    {
        window.showError("Failed to start restore");
        TOLVANE_ERROR("Failed to start restore");
    }
}

// Builds one message in steps and stops at the first point where no more can be offered: a
// complete restore is only logged; without a safety backup the alert says what was written; with
// one it also names the file; and only with an idle service does it ask whether to put the backup
// back.
void CommandFlows::restoreEnded(const LowrigEditorService::RestoreReport& report,
                                const juce::File& safetyBackup)
{
    if (report.complete)
    {
        logMessage(Tolvane::Info, "Restore complete");
        return;
    }
    TOLVANE_ERROR("Restore failed");
    juce::String message = "The restore stopped before it was complete.\nWritten to the device: " +
                           Lowrig::juceText(LowrigEditorService::describeWritten(report), "Restore report") +
                           ".";
    if (!chosen(safetyBackup))
    {
        alerts.showError(message);
        return;
    }
    message << "\n\nThe device's state before the restore is saved in\n" << safetyBackup.getFullPathName();
    // A busy or absent device could not take the put-back now, so the alert only tells the user
    // where the file is.
    if (service.getState() != State::Idle)
    {
        alerts.showError(message);
        return;
    }
    message << "\n\nPut it back on the device now?";
    // safetyBackup is copied into the answer, because the alert returns at once and is answered
    // after this function has ended.
    alerts.askError(message, "Put It Back", "Keep As Is", [this, safetyBackup] { putBack(safetyBackup); });
}

void CommandFlows::putBack(const juce::File& safetyBackup)
{
    // Checked again although restoreEnded did so: the alert may have waited behind others or
    // stayed open for a while, and the device can have gone or become busy since.
    if (service.getState() != State::Idle)
    {
        window.showError("Failed to start restore");
        TOLVANE_ERROR("Failed to start restore");
        return;
    }
    logMessage(Tolvane::Info, "Putting the safety backup %s back on the device",
               safetyBackup.getFullPathName().toRawUTF8());
    const auto started = Commands::SafeRestore::putBack(service, safetyBackup, restoreCallbacks());
    if (!started.ok)
    {
        window.showError("Failed to load backup");
        logMessage(Tolvane::Error, "Failed to put the safety backup back: %s", started.message);
    }
}

void CommandFlows::updateFirmwareFromBuiltInImage()
{
    const auto sourced = Commands::FirmwareSource::builtIn(builtInFirmwareAllowed);
    // This adds a hint to the log only; whether the update goes ahead is decided by ok() below.
    if (sourced.problem == Commands::SourcedFirmware::SimulatedDeviceOnly)
        logMessage(Tolvane::Warning, "The built-in firmware image is for the simulated device only; update a "
                                     "real device with 'Update Firmware from File' and the maker's image");
    if (!sourced.ok())
    {
        refuseFirmware(sourced);
        return;
    }
    startFirmwareUpdate(sourced.archive);
}

void CommandFlows::chooseFirmwareFile()
{
    fileDialogs->open(
        {FileDialogRequest::Open, "Select Firmware", getDefaultFile(settings, "DSP Firmware.ldr"), "*.ldr"},
        [this](const juce::File& file)
        {
            if (!chosen(file))
                return;
            setLastDirectory(settings, file);
            const auto sourced = Commands::FirmwareSource::fromFile(file);
            // Every refusal, from a file or from the built-in image, goes through refuseFirmware,
            // so both sources give the same alert and log line.
            if (!sourced.ok())
            {
                refuseFirmware(sourced);
                return;
            }
            startFirmwareUpdate(sourced.archive);
        });
}

// The result's message may be null. The alert then has just its first line and the log says "no
// image"; otherwise the reason follows on a second line of the alert.
void CommandFlows::refuseFirmware(const Commands::SourcedFirmware& sourced)
{
    juce::String message = "Failed to load firmware";
    if (sourced.result.message != nullptr)
        message << "\n" << sourced.result.message;
    // The pointer leads into the local message and is valid only until this function returns, so
    // showError has to copy the text if it keeps it.
    window.showError(message.toRawUTF8());
    logMessage(Tolvane::Error, "Failed to load firmware: %s",
               sourced.result.message != nullptr ? sourced.result.message : "no image");
}

void CommandFlows::startFirmwareUpdate(const LowrigArchive& archive)
{
    // Two callbacks go along: one for the progress, and one that saves the device's state as read
    // before the update. The update itself has no callback here for its end.
    const auto started = service.beginFirmwareUpdate(archive, progressReporter(), safetyBackupKeeper());
    if (!started.ok)
    {
        window.showError("Failed to start firmware update");
        TOLVANE_ERROR("Failed to start firmware update");
    }
}

void CommandFlows::sendFactoryCabinet(unsigned slot, size_t index)
{
    Cabinet cabinet;
    // A damaged built-in file is a fault of the build: send nothing rather than a partial cabinet.
    if (!Commands::CabinetSource::factoryCabinet(index, cabinet).ok)
    {
        TOLVANE_ERROR("Failed to read the factory cabinet");
        return;
    }
    service.setCabinet(slot, cabinet);
}

void CommandFlows::chooseCabinetFile(unsigned slot)
{
    fileDialogs->open(
        {FileDialogRequest::Open, "Import Cabinet", getLastDirectory(settings), "*.wav;*.aif;*.aiff;*.cab"},
        [this, slot](const juce::File& file)
        {
            if (!chosen(file))
                return;
            setLastDirectory(settings, file);
            importCabinetFile(slot, file);
        });
}

// Splits by kind of file. Anything that is not a cabinet file goes to the preview and this
// function is done; nothing is sent from here. A cabinet file is loaded, checked and sent to the
// slot without a further question.
void CommandFlows::importCabinetFile(unsigned slot, const juce::File& file)
{
    if (!Commands::CabinetSource::isCabinetFile(file))
    {
        window.openImportPreview(slot, file);
        return;
    }
    const auto sourced = Commands::CabinetSource::fromFile(file);
    // Logged separately because the alert below does not tell this cause from other failures to
    // load.
    if (sourced.problem == Commands::SourcedCabinet::NotFinite)
        TOLVANE_ERROR("The cabinet file holds samples that are not finite numbers");
    if (!sourced.ok())
    {
        window.showError(Commands::CabinetSource::isCabinetFile(file) ? "Failed to load cabinet"
                                                                      : "Failed to import cabinet");
        return;
    }
    // The service keeps nothing it cannot send now (it reads the device again later instead): the
    // device went away or got busy while the dialog was open.
    if (service.getState() != State::Idle || !service.setCabinet(slot, sourced.cabinet).ok)
        window.showError("Failed to send cabinet");
}

// Proposes the slot's own name, without the characters a file name may not hold: "Clean/Lead"
// becomes "CleanLead.cab", and a slot whose name is empty gives "Cabinet.cab". The name chosen in
// the dialog then decides the format: "Lead.wav" is kept, while "Lead.txt" is saved as "Lead.cab".
void CommandFlows::chooseCabinetSaveTarget(unsigned slot)
{
    const auto name =
        juce::File::createLegalFileName(Lowrig::juceText(service.getCabinetName(slot), "Cabinet name"));
    fileDialogs->open({FileDialogRequest::Save, "Save Cabinet",
                       getDefaultFile(settings, (name.isEmpty() ? "Cabinet" : name) + ".cab"),
                       "*.cab;*.wav;*.aif;*.aiff"},
                      [this, slot](const juce::File& file)
                      {
                          if (file == juce::File())
                              return;
                          setLastDirectory(settings, file);
                          // A name without one of the offered endings is a cabinet file.
                          const auto target = Tolvane::isCabinetExportName(file.getFileName().toStdString())
                                                  ? file
                                                  : file.withFileExtension("cab");
                          startCabinetSave(slot, target);
                      });
}

// Reads the slot by way of a device backup, as startBackup does, and picks the one cabinet out of
// the archive when it arrives. The file is written in the task's callback, so it is saved even if
// the flows have gone by then.
void CommandFlows::startCabinetSave(unsigned slot, const juce::File& target)
{
    const auto done = [flows = anchor.handle(), slot, target](const LowrigArchive& archive)
    {
        for (const auto& item : archive.cabinets)
        {
            // The archive's slots are signed and the window's are not; the cast makes both sides
            // the same type.
            if (item.slot != static_cast<int32_t>(slot))
                continue;
            std::vector<uint8_t> bytes;
            // Encoded in memory first, so a cabinet that cannot be encoded leaves an existing
            // target file untouched. The return below is the only way out on success: a slot
            // missing from the archive, a failed encoding and a failed write all end at the error
            // after the loop.
            if (Tolvane::encodeCabinetExport(item.cabinet, item.slot, target.getFileName().toStdString(),
                                             bytes)
                    .ok &&
                Lowrig::replaceFileWith(target, bytes).ok)
            {
                logMessage(Tolvane::Info, "Cabinet %u saved to %s", slot,
                           target.getFullPathName().toRawUTF8());
                return;
            }
        }
        TOLVANE_ERROR("Failed to save cabinet");
        flows.post([](CommandFlows& alive) { alive.window.showError("Failed to save cabinet"); });
    };
    // Only the start is judged here; what goes wrong while reading or writing is reported by done.
    if (!service.beginBackup(progressReporter(), done).ok)
    {
        window.showError("Failed to save cabinet");
        TOLVANE_ERROR("Failed to start reading the cabinet");
    }
}
