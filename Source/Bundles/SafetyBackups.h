#pragma once

#include "Core/Result.h"
#include "DeviceData/TolvaneData.h"

#include <juce_core/juce_core.h>

// Bundles of the device's state saved before an operation overwrites it (a restore, a firmware
// update), so that a mistaken one can be undone. They live in one folder, named by the time they
// were saved ("Backup 2024-05-01 14-03-59.bbu"); only the newest safetyBackupsKept are kept.
// Synchronous; one thread at a time per folder.

namespace Lowrig
{

constexpr int safetyBackupsKept = 10;

// The "Backups" folder beside the settings file.
juce::File safetyBackupsFolder(const juce::File& settingsFile);

// Writes archive as a new bundle in backupsFolder (created when missing), then removes the oldest
// safety backups beyond safetyBackupsKept. savedFile is the new bundle. Fails with "Failed to create
// backups folder" or the bundle writer's failure; nothing is removed then.
Tolvane::Result saveSafetyBackup(const juce::File& backupsFolder,
                                 const Tolvane::TolvaneData::LowrigArchive& archive, juce::File& savedFile);

// The safety backups in backupsFolder, oldest first. Other files there are not listed.
juce::Array<juce::File> listSafetyBackups(const juce::File& backupsFolder);

} // namespace Lowrig
