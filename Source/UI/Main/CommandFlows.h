#pragma once

#include "Commands/SafeRestore.h"
#include "EditorService/LowrigEditorService.h"
#include "GUIThread/GUIThread.h"
#include "UI/Main/AlertQueue.h"
#include "UI/Main/FileDialogs.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <string>

// How the window's commands reach files and the device.
struct CommandOptions
{
    // Null: the system's file dialogs.
    std::unique_ptr<IFileDialogs> dialogs;
    // The built-in firmware image is the simulated device's; only the simulated device may get it.
    bool builtInFirmwareAllowed = false;
    // Where safety backups go before a restore or firmware update; empty: "Backups" beside the
    // settings file (none without settings: the operation then stops).
    juce::File backupsFolder;
    // The connection doctor's report (slow: it runs off the GUI thread); empty, and the window
    // offers no "Why is my device not found?" item.
    std::function<std::string()> connectionReport;
};

// The window's commands, each a flow from its file dialog through the shared command
// (Commands/) to the service's task, and from its failure to an alert: backup, restore with its
// safety backup and put-back, firmware update, cabinet import from a file or the factory, and a
// slot saved to a file.
//
// Threads: GUI thread. The tasks' callbacks run on the service's worker thread and reach the flows
// only on the GUI thread, through a handle of anchor, while the flows exist.
class CommandFlows
{
public:
    // What the flows use of the window; any thread.
    struct Window
    {
        std::function<void(double)> reportProgress;
        // Queues an error alert with message.
        std::function<void(const char* message)> showError;
        // Shows the import preview of a WAV or AIFF file for slot, which sends from there. GUI thread.
        std::function<void(unsigned slot, const juce::File& file)> openImportPreview;
    };

    // settings (may be null), service and alerts are not owned and must outlive the flows.
    CommandFlows(juce::PropertiesFile* settings, Lowrig::LowrigEditorService& service, AlertQueue& alerts,
                 CommandOptions options, Window window);
    ~CommandFlows();

    // The system's file dialog leaves the window usable; one command at a time.
    bool isDialogOpen() const { return fileDialogs->isOpen(); }

    void chooseBackupTarget();
    void chooseBundleToRestore();
    void updateFirmwareFromBuiltInImage();
    void chooseFirmwareFile();
    void sendFactoryCabinet(unsigned slot, size_t index);
    void chooseCabinetFile(unsigned slot);
    // A cabinet file goes to the slot at once; a WAV or AIFF file through the window's preview.
    void importCabinetFile(unsigned slot, const juce::File& file);
    // The cabinet menu's "Save to File...": the slot read from the device into a cabinet, WAV or
    // AIFF file, by the chosen name's extension.
    void chooseCabinetSaveTarget(unsigned slot);

private:
    void startBackup(const juce::File& target);
    void startRestore(const Tolvane::TolvaneData::LowrigArchive& archive);
    void restoreEnded(const Lowrig::LowrigEditorService::RestoreReport& report,
                      const juce::File& safetyBackup);
    // Restores the safety backup saved before a restore that failed.
    void putBack(const juce::File& safetyBackup);
    void startFirmwareUpdate(const Tolvane::TolvaneData::LowrigArchive& archive);
    void startCabinetSave(unsigned slot, const juce::File& target);
    // A restore's callbacks: progress, the safety backup's log or alert, restoreEnded.
    Commands::SafeRestore::Callbacks restoreCallbacks();
    // Saves the device's state read before a firmware update.
    Lowrig::LowrigEditorService::KeepBackupFunction safetyBackupKeeper();
    std::function<void(const juce::File&)> logSafetyBackup();
    std::function<void(const Tolvane::Result&)> safetyBackupFailure();
    Lowrig::LowrigEditorService::ProgressFunction progressReporter();

    juce::PropertiesFile* settings;
    Lowrig::LowrigEditorService& service;
    AlertQueue& alerts;
    const Window window;
    std::unique_ptr<IFileDialogs> fileDialogs;
    const bool builtInFirmwareAllowed;
    const juce::File backupsFolder;
    // The tasks' callbacks reach the flows through it, on the GUI thread, while they exist.
    const GUIThread::Anchor<CommandFlows> anchor;

    JUCE_DECLARE_NON_COPYABLE(CommandFlows)
};
