/*
 * Starts a device read whose completion writes the archive as a bundle and then reports the
 * result.
 */
#include "Commands/DeviceBackup.h"

#include "Bundles/BackupArchive.h"

#include <utility>

using Lowrig::LowrigEditorService;
using Tolvane::TolvaneData::LowrigArchive;

namespace Commands
{

LowrigEditorService::TaskTicket DeviceBackup::start(LowrigEditorService& service, const juce::File& target,
                                                    LowrigEditorService::ProgressFunction progress,
                                                    WrittenFunction written)
{
    // target and written are captured by value, because done runs on the worker thread, possibly
    // after start has returned.
    auto done = [target, written = std::move(written)](const LowrigArchive& archive)
    {
        const Tolvane::Result result = Lowrig::writeBackupBundle(archive, target);
        if (written)
            written(result);
    };
    return service.beginBackup(std::move(progress), std::move(done));
}

} // namespace Commands
