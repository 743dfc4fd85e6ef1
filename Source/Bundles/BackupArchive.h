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

// Reads a bundle file: every recognised entry into archive, in zip order. Fails with
// "Not a valid backup file" for a file that is not a zip, is damaged or has no entries, with one
// of the failures of checkZipDirectory (ZipDirectory.h) for a zip that is crafted or expands too
// far, "Damaged entry in backup file" for an entry whose bytes are short or fail their checksum,
// "Cabinet slot out of range in backup file" for a cabinet naming a slot the device does not
// have, or the failure of the first entry that does not read; archive then holds what was read
// so far.
Tolvane::Result readBackupBundle(const juce::File& file, Tolvane::TolvaneData::LowrigArchive& archive);

// The same for a bundle's bytes in memory.
Tolvane::Result readBackupBundle(const void* data, size_t size, Tolvane::TolvaneData::LowrigArchive& archive);

// Writes archive as a bundle. The target is replaced only after the new bundle is completely
// written; on failure the old file is untouched.
Tolvane::Result writeBackupBundle(const Tolvane::TolvaneData::LowrigArchive& archive,
                                  const juce::File& target);

// Appends a new entry to entries and returns the stream that fills it, owned by the entry.
Tolvane::IOutputStream& addArchiveEntry(ArchiveEntryList& entries, const juce::String& name);

// Writes the entries, stored uncompressed with the current time, as a zip to target, replacing
// it only after a complete write. Fails with "Failed to overwrite file" when the new file cannot
// be created or moved over the target, "Failed to write zip file" when writing it fails.
// The entry list is emptied in every case. Entries are dated entryTime (local time, to the even
// second the zip format can hold), the current time by default.
Tolvane::Result writeZipFile(ArchiveEntryList& entries, const juce::File& target);
Tolvane::Result writeZipFile(ArchiveEntryList& entries, const juce::File& target, juce::Time entryTime);

} // namespace Lowrig
