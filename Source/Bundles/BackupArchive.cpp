/*
 * Converts between a LowrigArchive and a zip bundle. Reading checks the zip's directory on the raw
 * bytes first, then lets JUCE open the same bytes, and passes each recognised entry, once its size
 * and checksum hold, to the reader for its kind. Writing goes the other way: the parts are first
 * written to memory entries, which are then zipped into a temporary file that replaces the target.
 * Entry names link the two directions, since the reader picks an entry's kind from its name alone.
 */
#include "Bundles/BackupArchive.h"

#include "Bundles/FileReplacement.h"
#include "Bundles/JuceText.h"
#include "Bundles/ZipDirectory.h"
#include "DataFiles/TolvaneDataFile.h"

namespace Lowrig
{

using namespace Tolvane;
using namespace Tolvane::TolvaneData;

namespace
{
// Far above any real bundle (a device backup expands to about 80 KB, the built-in firmware
// image to 55 KB), and low enough that a crafted zip cannot keep the reader busy for long.
constexpr ZipLimits bundleLimits{4 * 1024 * 1024, 8 * 1024 * 1024};
// Limits the zip file itself, before it is loaded into memory; bundleLimits is passed to the
// directory check afterwards. A file of exactly 16 MiB is still accepted.
constexpr juce::int64 largestBundleFile = 16 * 1024 * 1024;

// Neither Skipped nor Unrecognised entries are read; the difference is that an Unrecognised one is
// logged as a warning.
enum class EntryKind
{
    Skipped,
    VersionText,
    FirmwareImage,
    Cabinet,
    Globals,
    Unrecognised
};

// The order of tests matters: "__MACOSX/._1.cab" ends in ".cab" but must be skipped before the
// suffix is looked at. Only the end of the name is compared, ignoring case, so
// "old/archiveinfo.TXT" counts as version text.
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

// A second version text, firmware image or globals entry replaces the earlier one, while cabinets
// accumulate, even when two name the same slot.
Result readEntry(EntryKind kind, IInputStream& stream, LowrigArchive& archive)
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
    {
        // The cabinet is added before it is read, so after a failure the archive's last cabinet
        // may be incomplete. Callers must not use the archive unless the result is ok.
        archive.cabinets.emplace_back();
        ArchiveCabinet& item = archive.cabinets.back();
        const Result result = readCabinetFile(stream, item.cabinet, &item.slot);
        // Valid slots run from 0 to cabinetSlotCount - 1. The range is tested only after a
        // successful read, so a reader's own failure is the one reported.
        if (result.ok && (item.slot < 0 || item.slot >= static_cast<int32_t>(cabinetSlotCount)))
            return TOLVANE_ERROR("Cabinet slot out of range in backup file");
        return result;
    }
    case EntryKind::Globals:
        archive.globals = std::make_unique<GlobalsMap>();
        return readGlobalsFile(stream, *archive.globals);
    case EntryKind::Unrecognised:
    case EntryKind::Skipped:
        break;
    }
    return Result::success;
}

// Reads the whole entry, which must give exactly the bytes and checksum its directory record
// names: a stream that ends early (a read of 0 bytes, whatever it says of itself) is damage.
Result readEntryContents(juce::InputStream& stream, const ZipEntryLayout& layout,
                         std::vector<uint8_t>& contents)
{
    contents.resize(layout.uncompressedSize);
    size_t filled = 0;
    while (filled < contents.size())
    {
        // Reads go in pieces of at most 64 KiB: with full reads, 150000 bytes arrive as 65536,
        // 65536 and 18928. An entry of size 0 skips the loop and has only its checksum compared.
        const size_t wanted = std::min<size_t>(contents.size() - filled, 65536);
        const int count = stream.read(contents.data() + filled, static_cast<int>(wanted));
        if (count <= 0)
            return TOLVANE_ERROR("Damaged entry in backup file");
        filled += static_cast<size_t>(count);
    }
    if (zipCRC32(contents.data(), contents.size()) != layout.crc32)
        return TOLVANE_ERROR("Damaged entry in backup file");
    return Result::success;
}

// Reads every recognised entry of a zip whose directory checkZipDirectory found to be layouts.
Result readCheckedEntries(juce::ZipFile& zip, const std::vector<ZipEntryLayout>& layouts,
                          LowrigArchive& archive)
{
    // JUCE parses the directory again by itself. Count, names and sizes must agree with layouts,
    // or index i could mean one entry here and another in the zip.
    if (zip.getNumEntries() != static_cast<int>(layouts.size()))
        return TOLVANE_ERROR("Not a valid backup file");
    std::vector<uint8_t> contents;
    for (size_t i = 0; i < layouts.size(); ++i)
    {
        const ZipEntryLayout& layout = layouts[i];
        const juce::String name = juceText(layout.name, "Backup entry name");
        const juce::ZipFile::ZipEntry& entry = *zip.getEntry(static_cast<int>(i));
        if (entry.filename != name || entry.uncompressedSize != layout.uncompressedSize)
            return TOLVANE_ERROR("Not a valid backup file");
        const EntryKind kind = classifyEntry(name);
        if (kind == EntryKind::Skipped)
            continue;
        if (kind == EntryKind::Unrecognised)
        {
            logMessage(Warning, "Unrecognized entry in backup archive: '%s'", name.toRawUTF8());
            continue;
        }
        // The stream from JUCE belongs to the caller, hence the unique_ptr. A null stream skips
        // just this entry, whereas damaged contents end the whole read.
        std::unique_ptr<juce::InputStream> entryStream(zip.createStreamForEntry(static_cast<int>(i)));
        if (entryStream == nullptr)
        {
            logMessage(Warning, "Failed to open stream for archive entry - skipping");
            continue;
        }
        Result result = readEntryContents(*entryStream, layout, contents);
        if (!result.ok)
            return result;
        Tolvane::MemoryInputStream stream(contents);
        result = readEntry(kind, stream, archive);
        if (!result.ok)
            return result;
    }
    return Result::success;
}

// Writes only the parts that are present and stops at the first failure. The names must keep
// endings that classifyEntry knows, or the bundle could not be read back; slot 3 becomes
// "Kerrow_Lowrig_3.cab".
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
// JUCE's zip builder stores the seconds field unhalved where the format keeps seconds / 2 in five
// bits, so readers saw doubled seconds (and minutes carried over past 31 s). Handing it a time whose
// seconds are already halved gives readers the right time, to the even second.
juce::Time timeForZipBuilder(juce::Time time)
{
    // For 14:03:59 the builder gets 29 seconds, which a reader doubles to 58. The month passes
    // straight through because JUCE counts it from 0 in both places.
    return juce::Time(time.getYear(), time.getMonth(), time.getDayOfMonth(), time.getHours(),
                      time.getMinutes(), time.getSeconds() / 2, 0, true);
}
} // namespace

// stream refers to data, so data must stay declared before it in the class. 256 is only the
// initial size of the memory, which grows as needed.
ArchiveEntry::ArchiveEntry(const juce::String& entryName) : name(entryName), data(256), stream(data) {}

Result readBackupBundle(const juce::File& file, LowrigArchive& archive)
{
    juce::MemoryBlock bytes;
    if (!file.existsAsFile() || file.getSize() > largestBundleFile || !file.loadFileAsData(bytes))
        return TOLVANE_ERROR("Not a valid backup file");
    return readBackupBundle(bytes.getData(), bytes.getSize(), archive);
}

Result readBackupBundle(const void* data, size_t size, LowrigArchive& archive)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::vector<ZipEntryLayout> layouts;
    Result result = checkZipDirectory(bytes, size, bundleLimits, layouts);
    if (!result.ok)
        return result;

    // The false means the bytes are borrowed, not copied, so data must stay valid until the call
    // returns. source is declared before zip because zip reads from it and must be destroyed
    // first.
    juce::MemoryInputStream source(data, size, false);
    juce::ZipFile zip(source);
    return readCheckedEntries(zip, layouts, archive);
}

Result writeBackupBundle(const LowrigArchive& archive, const juce::File& target)
{
    ArchiveEntryList entries;
    // Everything is serialised to memory before the target is touched, so a part that fails to
    // write costs no file work.
    Result result = writeEntries(archive, entries);
    if (!result.ok)
        return result;
    return writeZipFile(entries, target);
}

IOutputStream& addArchiveEntry(ArchiveEntryList& entries, const juce::String& name)
{
    // Each entry has its own heap allocation, so the returned stream stays valid when the vector
    // grows. It ends with the entry, at the latest when writeZipFile takes the list.
    entries.push_back(std::make_unique<ArchiveEntry>(name));
    return entries.back()->stream;
}

Result writeZipFile(ArchiveEntryList& entries, const juce::File& target)
{
    return writeZipFile(entries, target, juce::Time::getCurrentTime());
}

Result writeZipFile(ArchiveEntryList& entries, const juce::File& target, juce::Time entryTime)
{
    // Taking the list over here empties the caller's on every path out. owned must outlive
    // builder, whose streams read the entries' memory without copying it.
    const ArchiveEntryList owned = std::move(entries);
    entries.clear();
    const juce::Time now = timeForZipBuilder(entryTime);
    juce::ZipFile::Builder builder;
    for (const auto& entry : owned)
    {
        // The builder takes ownership of the new stream. Compression level 0 stores the bytes as
        // they are.
        builder.addEntry(new juce::MemoryInputStream(entry->data.getData(), entry->data.getDataSize(), false),
                         0, entry->name, now);
    }

    FileReplacement replacement(target);
    if (replacement.getStream() == nullptr)
        return TOLVANE_ERROR("Failed to overwrite file");
    // finishWriting must succeed before replaceTarget, which refuses otherwise. The short circuit
    // skips it when the zip could not be written, and the temporary file is then discarded.
    if (!builder.writeToStream(*replacement.getStream(), nullptr) || !replacement.finishWriting())
        return TOLVANE_ERROR("Failed to write zip file");
    if (!replacement.replaceTarget())
        return TOLVANE_ERROR("Failed to overwrite file");
    return Result::success;
}

} // namespace Lowrig
