#include "Bundles/BackupArchive.h"

#include "Bundles/FileReplacement.h"
#include "DataFiles/TolvaneDataFile.h"

namespace Lowrig
{

using namespace Tolvane;
using namespace Tolvane::TolvaneData;

namespace
{
// Far above any entry of a real bundle; keeps a crafted zip from expanding without bound.
constexpr juce::int64 largestEntrySize = 16 * 1024 * 1024;

enum class EntryKind
{
    Skipped,
    VersionText,
    FirmwareImage,
    Cabinet,
    Globals,
    Unrecognised
};

EntryKind classifyEntry(const juce::String& name)
{
    // Folders, and the resource-fork and hidden files that Finder and other tools add, also
    // inside folders, hold nothing of ours.
    const juce::String fileName = name.fromLastOccurrenceOf("/", false, false);
    if (name.startsWith(".") || name.startsWith("__MACOSX") || fileName.isEmpty() || fileName.startsWith("."))
        return EntryKind::Skipped;
    if (name.endsWithIgnoreCase("ArchiveInfo.txt"))
        return EntryKind::VersionText;
    if (name.endsWithIgnoreCase("KerrowAmp.ldr"))
        return EntryKind::FirmwareImage;
    if (name.endsWithIgnoreCase(".cab"))
        return EntryKind::Cabinet;
    if (name.endsWithIgnoreCase(".glo"))
        return EntryKind::Globals;
    return EntryKind::Unrecognised;
}

Result readEntry(EntryKind kind, const juce::String& name, IInputStream& stream, LowrigArchive& archive)
{
    switch (kind)
    {
    case EntryKind::VersionText:
        archive.versionInfo = std::make_unique<FirmwareVersionInfo>();
        return readVersionText(stream, *archive.versionInfo);
    case EntryKind::FirmwareImage:
        archive.firmwareImage = std::make_unique<std::vector<uint8_t>>();
        return readFirmwareImage(stream, *archive.firmwareImage);
    case EntryKind::Cabinet:
        archive.cabinets.emplace_back();
        return readCabinetFile(stream, archive.cabinets.back().cabinet, &archive.cabinets.back().slot);
    case EntryKind::Globals:
        archive.globals = std::make_unique<GlobalsMap>();
        return readGlobalsFile(stream, *archive.globals);
    case EntryKind::Unrecognised:
        logMessage(Warning, "Unrecognized entry in backup archive: '%s'", name.toRawUTF8());
        return Result::success;
    case EntryKind::Skipped:
        break;
    }
    return Result::success;
}

Result writeEntries(const LowrigArchive& archive, ArchiveEntryList& entries)
{
    if (archive.versionInfo != nullptr)
    {
        Result result = writeVersionText(*archive.versionInfo, addArchiveEntry(entries, "ArchiveInfo.txt"));
        if (!result.ok)
            return result;
    }
    if (archive.firmwareImage != nullptr)
    {
        Result result = writeFirmwareImage(*archive.firmwareImage, addArchiveEntry(entries, "KerrowAmp.ldr"));
        if (!result.ok)
            return result;
    }
    for (const ArchiveCabinet& item : archive.cabinets)
    {
        const juce::String name = "Kerrow_Lowrig_" + juce::String(item.slot) + ".cab";
        Result result = writeCabinetFile(item.cabinet, item.slot, addArchiveEntry(entries, name));
        if (!result.ok)
            return result;
    }
    if (archive.globals != nullptr)
        return writeGlobalsFile(*archive.globals,
                                addArchiveEntry(entries, "Kerrow_Tolvane_" + juce::String(0) + ".glo"));
    return Result::success;
}
} // namespace

ArchiveEntry::ArchiveEntry(const juce::String& entryName) : name(entryName), data(256), stream(data) {}

Result readBackupBundle(const juce::File& file, LowrigArchive& archive)
{
    juce::ZipFile zip(file);
    return readBackupEntries(zip, archive);
}

Result readBackupEntries(juce::ZipFile& zip, LowrigArchive& archive)
{
    if (zip.getNumEntries() <= 0)
        return TOLVANE_ERROR("Not a valid backup file");
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const juce::ZipFile::ZipEntry& entry = *zip.getEntry(i);
        if (entry.uncompressedSize > largestEntrySize)
            return TOLVANE_ERROR("Not a valid backup file");
        std::unique_ptr<juce::InputStream> entryStream(zip.createStreamForEntry(i));
        if (entryStream == nullptr)
        {
            logMessage(Warning, "Failed to open stream for archive entry - skipping");
            continue;
        }
        // Reads no further than the size the entry declares, whatever its compressed data holds.
        juce::SubregionStream limited(entryStream.get(), 0, entry.uncompressedSize, false);
        InStreamWrapper stream(limited);
        const juce::String name = entry.filename;
        Result result = readEntry(classifyEntry(name), name, stream, archive);
        if (!result.ok)
            return result;
    }
    return Result::success;
}

Result writeBackupBundle(const LowrigArchive& archive, const juce::File& target)
{
    ArchiveEntryList entries;
    Result result = writeEntries(archive, entries);
    if (!result.ok)
        return result;
    return writeZipFile(entries, target);
}

IOutputStream& addArchiveEntry(ArchiveEntryList& entries, const juce::String& name)
{
    entries.push_back(std::make_unique<ArchiveEntry>(name));
    return entries.back()->stream;
}

Result writeZipFile(ArchiveEntryList& entries, const juce::File& target)
{
    const ArchiveEntryList owned = std::move(entries);
    entries.clear();
    const juce::Time now = juce::Time::getCurrentTime();
    juce::ZipFile::Builder builder;
    for (const auto& entry : owned)
    {
        builder.addEntry(new juce::MemoryInputStream(entry->data.getData(), entry->data.getDataSize(), false),
                         0, entry->name, now);
    }

    FileReplacement replacement(target);
    if (replacement.getStream() == nullptr)
        return TOLVANE_ERROR("Failed to overwrite file");
    if (!builder.writeToStream(*replacement.getStream(), nullptr) || !replacement.finishWriting())
        return TOLVANE_ERROR("Failed to write zip file");
    if (!replacement.replaceTarget())
        return TOLVANE_ERROR("Failed to overwrite file");
    return Result::success;
}

} // namespace Lowrig
