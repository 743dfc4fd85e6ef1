#pragma once

#include "Core/Result.h"
#include "DeviceData/TolvaneData.h"
#include "EditorService/LowrigEditorService.h"

#include <juce_core/juce_core.h>

#include <functional>

// A restore of a backup bundle that first saves the device's state as a safety backup, reports what
// reached the device when it stops, and can put the safety backup back. Prints nothing.
//
// Threads: the functions on the thread that drives the service; every callback on the service's
// worker thread.

namespace Commands
{

namespace SafeRestore
{
using Report = Lowrig::LowrigEditorService::RestoreReport;

struct Callbacks
{
    Lowrig::LowrigEditorService::ProgressFunction progress; // may be empty
    // The safety backup was saved to file; nothing has been written yet. May be empty.
    std::function<void(const juce::File& file)> safetyBackupSaved;
    // No safety backup could be saved (result says why): the restore ends before writing anything,
    // without a report. May be empty.
    std::function<void(const Tolvane::Result& result)> safetyBackupFailed;
    // The restore ended after it began writing, complete or not; safetyBackup is the file saved
    // before it, or none. May be empty.
    std::function<void(const Report& report, const juce::File& safetyBackup)> ended;
};

// Where the safety backup goes.
struct SafetyBackup
{
    bool wanted = true;
    // Used when wanted; none: the restore ends before writing, as when saving fails.
    juce::File folder;
};

// The bundle's contents. readBundle does not refuse an empty bundle: holdsSomething tells.
Tolvane::Result readBundle(const juce::File& bundle, Tolvane::TolvaneData::LowrigArchive& archive);
bool holdsSomething(const Tolvane::TolvaneData::LowrigArchive& archive);

// Saves the device's state handed to it into folder, then calls saved or failed (either may be
// empty). Also what a firmware update keeps before it writes.
Lowrig::LowrigEditorService::KeepBackupFunction
safetyBackupKeeper(const juce::File& folder, std::function<void(const juce::File&)> saved,
                   std::function<void(const Tolvane::Result&)> failed);

// Starts the restore of archive; fails as the service's beginRestore does.
Tolvane::Result start(Lowrig::LowrigEditorService& service,
                      const Tolvane::TolvaneData::LowrigArchive& archive, const SafetyBackup& safetyBackup,
                      Callbacks callbacks);

// Restores the safety backup saved before a restore that stopped, without saving another.
Tolvane::Result putBack(Lowrig::LowrigEditorService& service, const juce::File& safetyBackup,
                        Callbacks callbacks);
} // namespace SafeRestore

} // namespace Commands
