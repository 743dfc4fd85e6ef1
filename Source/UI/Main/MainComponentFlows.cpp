// The flows the menus start: backup, restore, firmware update and cabinet import (a WAV or AIFF
// file through the import preview), each from its
// file dialog to the service task, with the safety backup before a restore or firmware update.
// GUI thread; the tasks' callbacks run on the service's worker thread and reach the component only
// through a handle of its anchor, on the GUI thread.

#include "UI/Main/MainComponent.h"

#include "BuiltInData/BuiltInData.h"
#include "Bundles/BackupArchive.h"
#include "Bundles/IOUtils.h"
#include "Bundles/JuceText.h"
#include "Bundles/SafetyBackups.h"
#include "DataFiles/TolvaneDataFile.h"
#include "UI/Main/LastDirectory.h"

#include <memory>

using Lowrig::LowrigEditorService;
using Tolvane::logMessage;
using Tolvane::TolvaneData::Cabinet;
using Tolvane::TolvaneData::LowrigArchive;
using State = LowrigEditorService::State;

namespace
{
bool chosen(const juce::File& file)
{
    return file != juce::File();
}

Tolvane::Result readFirmware(juce::InputStream& stream, LowrigArchive& archive)
{
    Lowrig::InStreamWrapper wrapper(stream);
    archive.firmwareImage = std::make_unique<std::vector<uint8_t>>();
    const auto read = Tolvane::readFirmwareImage(wrapper, *archive.firmwareImage);
    // Sent as it is, an empty image would leave the device without firmware.
    if (read.ok && archive.firmwareImage->empty())
        return TOLVANE_ERROR("The firmware image is empty");
    return read;
}

Tolvane::Result readCabinet(juce::InputStream& stream, Cabinet& cabinet)
{
    Lowrig::InStreamWrapper wrapper(stream);
    return Tolvane::readCabinetFile(wrapper, cabinet);
}
} // namespace

LowrigEditorService::ProgressFunction MainComponent::progressReporter()
{
    reportProgress(0.0);
    return [main = anchor.handle()](double progress)
    {
        main.post([progress](MainComponent& component) { component.reportProgress(progress); });
    };
}

LowrigEditorService::KeepBackupFunction
MainComponent::safetyBackupKeeper(std::shared_ptr<juce::File> savedFile)
{
    return [main = anchor.handle(), folder = backupsFolder, savedFile](const LowrigArchive& archive)
    {
        juce::File file;
        const auto saved = folder != juce::File() ? Lowrig::saveSafetyBackup(folder, archive, file)
                                                  : TOLVANE_ERROR("No folder for safety backups");
        if (!saved.ok)
        {
            main.post([](MainComponent& component) { component.setError("Failed to save safety backup"); });
            return TOLVANE_ERROR("Failed to save safety backup");
        }
        *savedFile = file;
        logMessage(Tolvane::Info, "Safety backup of the device saved to %s",
                   file.getFullPathName().toRawUTF8());
        return Tolvane::Result::success;
    };
}

void MainComponent::chooseBackupTarget()
{
    fileDialogs->open(
        {FileDialogRequest::Save, "Save Backup Bundle", getDefaultFile(settings, "Backup.bbu"), "*.bbu"},
        [this](const juce::File& file)
        {
            if (!chosen(file))
                return;
            setLastDirectory(settings, file);
            startBackup(file);
        });
}

void MainComponent::startBackup(const juce::File& target)
{
    const auto done = [main = anchor.handle(), target](const LowrigArchive& archive)
    {
        // Written even when the window has gone meanwhile: the device was read completely.
        if (Lowrig::writeBackupBundle(archive, target).ok)
        {
            logMessage(Tolvane::Info, "Backup saved to %s", target.getFullPathName().toRawUTF8());
            return;
        }
        TOLVANE_ERROR("Failed to save archive");
        main.post([](MainComponent& component) { component.setError("Failed to save archive"); });
    };
    if (!service->beginBackup(progressReporter(), done).ok)
    {
        setError("Failed to start backup");
        TOLVANE_ERROR("Failed to start backup");
    }
}

void MainComponent::chooseBundleToRestore()
{
    fileDialogs->open({FileDialogRequest::Open, "Restore Backup Bundle", getLastDirectory(settings), "*.bbu"},
                      [this](const juce::File& file)
                      {
                          if (!chosen(file))
                              return;
                          setLastDirectory(settings, file);
                          LowrigArchive archive;
                          if (!Lowrig::readBackupBundle(file, archive).ok)
                          {
                              setError("Failed to load backup");
                              TOLVANE_ERROR("Failed to load backup");
                              return;
                          }
                          startRestore(archive, true);
                      });
}

void MainComponent::startRestore(const LowrigArchive& archive, bool keepSafetyBackup)
{
    const std::string refusal = LowrigEditorService::restoreRefusal(archive);
    if (!refusal.empty())
    {
        alerts.showError(juce::String(refusal));
        return;
    }
    auto savedFile = std::make_shared<juce::File>();
    auto ended = [main = anchor.handle(), savedFile](const LowrigEditorService::RestoreReport& report)
    {
        main.post([report, file = *savedFile](MainComponent& component)
                  { component.restoreEnded(report, file); });
    };
    const auto started =
        service->beginRestore(archive, progressReporter(),
                              keepSafetyBackup ? safetyBackupKeeper(savedFile) : nullptr, std::move(ended));
    if (!started.ok)
    {
        setError("Failed to start restore");
        TOLVANE_ERROR("Failed to start restore");
    }
}

void MainComponent::restoreEnded(const LowrigEditorService::RestoreReport& report,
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
    if (service->getState() != State::Idle)
    {
        alerts.showError(message);
        return;
    }
    message << "\n\nPut it back on the device now?";
    alerts.askError(message, "Put It Back", "Keep As Is", [this, safetyBackup] { putBack(safetyBackup); });
}

void MainComponent::putBack(const juce::File& safetyBackup)
{
    LowrigArchive archive;
    if (!Lowrig::readBackupBundle(safetyBackup, archive).ok)
    {
        setError("Failed to load backup");
        TOLVANE_ERROR("Failed to load backup");
        return;
    }
    logMessage(Tolvane::Info, "Putting the safety backup %s back on the device",
               safetyBackup.getFullPathName().toRawUTF8());
    startRestore(archive, false);
}

void MainComponent::updateFirmwareFromBuiltInImage()
{
    if (!builtInFirmwareAllowed)
    {
        logMessage(Tolvane::Warning, "The built-in firmware image is for the simulated device only; update a "
                                     "real device with 'Update Firmware from File' and the maker's image");
        setError("Failed to load firmware");
        TOLVANE_ERROR("Failed to load firmware");
        return;
    }
    const auto image = LowrigBuiltInData::builtInFirmware();
    juce::MemoryInputStream stream(image.data, image.size, false);
    LowrigArchive archive;
    if (!readFirmware(stream, archive).ok)
    {
        setError("Failed to load firmware");
        TOLVANE_ERROR("Failed to load firmware");
        return;
    }
    startFirmwareUpdate(archive);
}

void MainComponent::chooseFirmwareFile()
{
    fileDialogs->open(
        {FileDialogRequest::Open, "Select Firmware", getDefaultFile(settings, "DSP Firmware.ldr"), "*.ldr"},
        [this](const juce::File& file)
        {
            if (!chosen(file))
                return;
            setLastDirectory(settings, file);
            juce::FileInputStream stream(file);
            LowrigArchive archive;
            if (!stream.openedOk() || !readFirmware(stream, archive).ok)
            {
                setError("Failed to load firmware");
                TOLVANE_ERROR("Failed to load firmware");
                return;
            }
            startFirmwareUpdate(archive);
        });
}

void MainComponent::startFirmwareUpdate(const LowrigArchive& archive)
{
    const auto started = service->beginFirmwareUpdate(archive, progressReporter(),
                                                      safetyBackupKeeper(std::make_shared<juce::File>()));
    if (!started.ok)
    {
        setError("Failed to start firmware update");
        TOLVANE_ERROR("Failed to start firmware update");
    }
}

void MainComponent::sendFactoryCabinet(unsigned slot, size_t index)
{
    const auto& factory = LowrigBuiltInData::factoryCabinets();
    if (index >= factory.size())
        return;
    const auto& entry = factory[index];
    juce::MemoryInputStream stream(entry.file.data, entry.file.size, false);
    Cabinet cabinet;
    // A damaged built-in file is a fault of the build: send nothing rather than a partial cabinet.
    if (!readCabinet(stream, cabinet).ok)
    {
        TOLVANE_ERROR("Failed to read the factory cabinet");
        return;
    }
    cabinet.name = entry.name;
    service->setCabinet(slot, cabinet);
}

void MainComponent::chooseCabinetFile(unsigned slot)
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

void MainComponent::importCabinetFile(unsigned slot, const juce::File& file)
{
    if (!file.getFileExtension().equalsIgnoreCase(".cab"))
    {
        openImportPreview(slot, file);
        return;
    }
    Cabinet cabinet;
    juce::FileInputStream stream(file);
    if (!stream.openedOk() || !readCabinet(stream, cabinet).ok)
    {
        setError("Failed to load cabinet");
        return;
    }
    if (!hasOnlyFiniteSamples(cabinet))
    {
        TOLVANE_ERROR("The cabinet file holds samples that are not finite numbers");
        setError("Failed to load cabinet");
        return;
    }
    // The service keeps nothing it cannot send now (it reads the device again later instead): the
    // device went away or got busy while the dialog was open.
    if (service->getState() != State::Idle || !service->setCabinet(slot, cabinet).ok)
        setError("Failed to send cabinet");
}
