#pragma once

#include "Bundles/IOUtils.h"
#include "DeviceData/TolvaneData.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

// Backup bundles: zip files of text data files holding a LowrigArchive. Synchronous; called on
// the message thread by the window, on any one thread by the tools.

namespace Lowrig
{

// One entry being written: its name and the memory its contents are written to.
struct ArchiveEntry
{
    explicit ArchiveEntry(const juce::String& entryName);

    juce::String name;
    juce::MemoryOutputStream data;
    OutStreamWrapper stream;
};

using ArchiveEntryList = std::vector<std::unique_ptr<ArchiveEntry>>;

// Reads a bundle file. Fails with "Not a valid backup file" for a file that is not a zip or has
// no entries, or with the failure of the first entry that does not read; archive then holds
// what was read so far.
Tolvane::Result readBackupBundle(const juce::File& file, Tolvane::TolvaneData::LowrigArchive& archive);

// Reads every recognised entry of an opened zip into archive, in zip order.
Tolvane::Result readBackupEntries(juce::ZipFile& zip, Tolvane::TolvaneData::LowrigArchive& archive);

// Writes archive as a bundle. The target is replaced only after the new bundle is completely
// written; on failure the old file is untouched.
Tolvane::Result writeBackupBundle(const Tolvane::TolvaneData::LowrigArchive& archive,
                                  const juce::File& target);

// Appends a new entry to entries and returns the stream that fills it, owned by the entry.
Tolvane::IOutputStream& addArchiveEntry(ArchiveEntryList& entries, const juce::String& name);

// Writes the entries, stored uncompressed with the current time, as a zip to target, replacing
// it only after a complete write. Fails with "Failed to overwrite file" when the new file cannot
// be created or moved over the target, "Failed to write zip file" when writing it fails.
// The entry list is emptied in every case.
Tolvane::Result writeZipFile(ArchiveEntryList& entries, const juce::File& target);

} // namespace Lowrig
