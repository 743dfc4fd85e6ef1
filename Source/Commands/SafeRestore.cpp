/*
 * Restores a backup to the device, by default after saving the device's present state. start wraps
 * the caller's callbacks in a keeper, which the service runs before writing, and an end function,
 * which runs after. The two share the saved file's name through savedFile. putBack uses the same
 * path with the keeper left out.
 */
#include "Commands/SafeRestore.h"

#include "Bundles/BackupArchive.h"
#include "Bundles/SafetyBackups.h"

#include <memory>

using Lowrig::LowrigEditorService;
using Tolvane::TolvaneData::LowrigArchive;

namespace Commands
{

Tolvane::Result SafeRestore::readBundle(const juce::File& bundle, LowrigArchive& archive)
{
    return Lowrig::readBackupBundle(bundle, archive);
}

bool SafeRestore::holdsSomething(const LowrigArchive& archive)
{
    // Only globals and cabinets count here; an archive with nothing but a firmware image gives
    // false.
    return archive.globals != nullptr || !archive.cabinets.empty();
}

LowrigEditorService::KeepBackupFunction
SafeRestore::safetyBackupKeeper(const juce::File& folder, std::function<void(const juce::File&)> saved,
                                std::function<void(const Tolvane::Result&)> failed)
{
    // The folder and both callbacks are captured by value, as the keeper outlives this call.
    return [folder, saved = std::move(saved), failed = std::move(failed)](const LowrigArchive& device)
    {
        juce::File file;
        // An empty folder becomes an ordinary failure, so it reaches failed and the service in the
        // same way as a failed save.
        const auto result = folder != juce::File() ? Lowrig::saveSafetyBackup(folder, device, file)
                                                   : Tolvane::Result{false, "No folder for safety backups"};
        if (!result.ok)
        {
            if (failed)
                failed(result);
            // The failure goes back to the service as well, since it is this result that stops the
            // restore before writing.
            return result;
        }
        if (saved)
            saved(file);
        return Tolvane::Result::success;
    };
}

Tolvane::Result SafeRestore::start(LowrigEditorService& service, const LowrigArchive& archive,
                                   const SafetyBackup& safetyBackup, Callbacks callbacks)
{
    // Filled on the worker thread before the restore writes, read there when it ends.
    auto savedFile = std::make_shared<juce::File>();
    // Left empty when no safety backup is wanted; savedFile then stays an empty File, which ended
    // receives as none.
    LowrigEditorService::KeepBackupFunction keeper;
    if (safetyBackup.wanted)
        keeper = safetyBackupKeeper(
            safetyBackup.folder,
            [savedFile, saved = callbacks.safetyBackupSaved](const juce::File& file)
            {
                *savedFile = file;
                // savedFile is set before this call and whether or not the caller gave a callback,
                // because the end report needs it too.
                if (saved)
                    saved(file);
            },
            callbacks.safetyBackupFailed);
    auto ended = [savedFile, ended = std::move(callbacks.ended)](const Report& report)
    {
        if (ended)
            ended(report, *savedFile);
    };
    return service.beginRestore(archive, std::move(callbacks.progress), std::move(keeper), std::move(ended));
}

Tolvane::Result SafeRestore::putBack(LowrigEditorService& service, const juce::File& safetyBackup,
                                     Callbacks callbacks)
{
    LowrigArchive archive;
    const auto read = readBundle(safetyBackup, archive);
    if (!read.ok)
        return read;
    // wanted is false: the device is now in a half-restored state, which is not worth saving over
    // the good backup.
    return start(service, archive, {false, {}}, std::move(callbacks));
}

} // namespace Commands
