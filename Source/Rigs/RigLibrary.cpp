/*
 * Keeps each rig as a bundle file, deleted ones in a subfolder, beside a list of records in memory
 * that is written out as the index. open() has to come first, as it fills that list by matching
 * the index with the files present. An operation that writes or moves a bundle does so before it
 * changes the list, and writes the index last; if it is cut short between these steps, the next
 * open() still finds the files. Names are unique among the rigs outside the trash, while the trash
 * may hold several of one name.
 */
#include "Rigs/RigLibrary.h"

#include "Bundles/BackupArchive.h"
#include "Bundles/FileReplacement.h"
#include "Core/UTF8Text.h"
#include "Rigs/RigFileNames.h"

#include <algorithm>
#include <map>

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

namespace Lowrig
{

using namespace Tolvane;
using namespace Tolvane::TolvaneData;

namespace
{
const char* const indexFileName = "rigs.index";
const char* const damagedIndexFileName = "rigs.index.damaged";
const char* const trashFolderName = "Trash";

// Only checked UTF-8 reaches juce::File (see isRigFileName).
juce::File childFile(const juce::File& folder, const std::string& fileName)
{
    return folder.getChildFile(juce::String::fromUTF8(fileName.data(), static_cast<int>(fileName.size())));
}

// A name as text to compare, letters in lower case, without the warning textFromBytes logs: names
// need not be UTF-8. The process's locale is "C", whose towlower knows only ASCII, so the case
// comes from the C.UTF-8 locale Debian always has.
juce::String comparableName(const std::string& name)
{
    // Made on the first call and kept as long as the process runs. It is null where the system
    // lacks this locale, and plain towlower then steps in.
    static const locale_t utf8Locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    juce::String text;
    text.preallocateBytes(name.size() + 1);
    for (size_t offset = 0; offset < name.size();)
    {
        const UTF8Step step = utf8StepAt(name, offset);
        const auto letter = static_cast<wint_t>(step.codePoint);
        text += static_cast<juce::juce_wchar>(utf8Locale != nullptr ? towlower_l(letter, utf8Locale)
                                                                    : towlower(letter));
        offset += step.length;
    }
    return text;
}

// The same test as fileReadsAsRig, on bytes already in memory, so that exportRig checks the very
// bytes it goes on to write.
bool readsAsRig(const void* data, size_t size, Rig& rig)
{
    LowrigArchive archive;
    return readBackupBundle(data, size, archive).ok && rigFromArchive(archive, rig).ok;
}

bool fileReadsAsRig(const juce::File& file, Rig& rig)
{
    LowrigArchive archive;
    return readBackupBundle(file, archive).ok && rigFromArchive(archive, rig).ok;
}

// Makes each key once instead of in every comparison. Names that differ only in case have equal
// keys and fall back to byte order, so "Amp" comes before "amp" each time.
std::vector<RigRecord> sortedByName(std::vector<RigRecord> rigs)
{
    std::vector<std::pair<juce::String, RigRecord>> keyed;
    keyed.reserve(rigs.size());
    // std::move is only a cast here: the record is moved inside emplace_back, after the key was
    // made from its name.
    for (RigRecord& record : rigs)
        keyed.emplace_back(comparableName(record.name), std::move(record));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b)
                     {
                         const int order = a.first.compare(b.first);
                         return order != 0 ? order < 0 : a.second.name < b.second.name;
                     });
    rigs.clear();
    for (auto& item : keyed)
        rigs.push_back(std::move(item.second));
    return rigs;
}
} // namespace

juce::File rigsFolderBeside(const juce::File& settingsFile)
{
    return settingsFile.getSiblingFile("Rigs");
}

// Only builds paths; nothing is read or created before open(). An empty clock stands for the
// system time.
RigLibrary::RigLibrary(const juce::File& folder, Clock clockToUse)
    : rigsFolder(folder), trashFolder(folder.getChildFile(trashFolderName)),
      indexFile(folder.getChildFile(indexFileName)),
      clock(clockToUse ? std::move(clockToUse) : [] { return juce::Time::currentTimeMillis(); })
{
}

// Reads the index, lists the bundles in both folders, then matches the two. A record with a file
// is kept, one without is dropped, and a file without a record is taken in under the name its file
// name stands for.
Result RigLibrary::open()
{
    // Has to be empty before the matching below, because freeName looks for taken names in this
    // list while it grows.
    records.clear();
    if (!rigsFolder.isDirectory() && !rigsFolder.createDirectory())
        return TOLVANE_ERROR("Failed to create the rigs folder");

    std::vector<RigRecord> known;
    // Kept for the end, where it shows whether the index needs writing at all.
    std::string oldText;
    if (indexFile.existsAsFile())
    {
        juce::MemoryBlock bytes;
        // The size is tested first, so that an index over the limit is not read into memory.
        const bool loaded = indexFile.getSize() <= static_cast<juce::int64>(largestRigIndex) &&
                            indexFile.loadFileAsData(bytes);
        oldText.assign(static_cast<const char*>(bytes.getData()), bytes.getSize());
        if (!loaded || !readRigIndex(oldText, known).ok)
        {
            logMessage(Warning, "The rig index is damaged; rebuilt from the bundles");
            // Moved aside rather than overwritten: the notes and cabinet sources in it cannot be
            // had from the bundles.
            indexFile.moveFileTo(rigsFolder.getChildFile(damagedIndexFileName));
            known.clear();
        }
    }

    // Keyed by folder as well as file name, since both folders may hold the same file name. What
    // is left here after the matching are the files the index does not know.
    std::map<std::pair<bool, std::string>, juce::File> found;
    // The search does not go into subfolders, so bundles in the trash are not found a second time
    // as rigs.
    for (const bool inTrash : {false, true})
        for (const juce::File& file :
             (inTrash ? trashFolder : rigsFolder).findChildFiles(juce::File::findFiles, false, "*.bbu"))
        {
            const std::string fileName = file.getFileName().toStdString();
            // A file that fails this gets no record; readRigIndex would refuse the whole index
            // because of its name.
            if (isRigFileName(fileName))
                found.emplace(std::make_pair(inTrash, fileName), file);
        }

    for (RigRecord& record : known)
    {
        const bool inTrash = record.state == RigState::Deleted;
        const auto place = found.find({inTrash, record.fileName});
        // The bundle is gone, so its record goes too, notes included.
        if (place == found.end())
            continue;
        // A copy, because the erase below destroys the map's entry.
        const juce::File file = place->second;
        found.erase(place);
        // While size and time are as last noted, the recorded state is believed and the bundle is
        // not read, which keeps opening a large library quick. A changed one is read again, unless
        // it is in the trash, where the state stays Deleted.
        if (record.bundleSize != file.getSize() ||
            record.bundleTimeMs != file.getLastModificationTime().toMilliseconds())
        {
            Rig rig;
            if (!inTrash)
                record.state = fileReadsAsRig(file, rig) ? RigState::Usable : RigState::Damaged;
            noteBundle(record);
        }
        // readRigIndex refuses doubled file names but not doubled rig names. A second "Amp"
        // outside the trash becomes "Amp (2)" here, because findRecord could not reach it
        // otherwise.
        if (!inTrash)
            record.name = freeName(record.name);
        records.push_back(std::move(record));
    }
    for (const auto& [place, file] : found)
        takeInBundle(file, place.first, records);

    // Without an index oldText is empty, which no written index equals, as that has at least its
    // first line.
    if (writeRigIndex(records) == oldText && indexFile.existsAsFile())
        return Result::success;
    return writeIndex();
}

// known has to be the records member, as open() passes it: freeName checks names against that
// member, so two files taken in one after the other cannot end up with the same name.
void RigLibrary::takeInBundle(const juce::File& file, bool inTrash, std::vector<RigRecord>& known)
{
    RigRecord record;
    record.fileName = file.getFileName().toStdString();
    const std::string name = rigNameFromFileName(record.fileName);
    record.name = inTrash ? name : freeName(name);
    Rig rig;
    record.state =
        inTrash ? RigState::Deleted : (fileReadsAsRig(file, rig) ? RigState::Usable : RigState::Damaged);
    // No index tells the dates of such a rig, so the file's own time serves for both.
    record.createdMs = record.modifiedMs = file.getLastModificationTime().toMilliseconds();
    // Comes after the state and file name are set, since bundleFile finds the file by them.
    noteBundle(record);
    known.push_back(std::move(record));
}

std::vector<RigRecord> RigLibrary::list() const
{
    // Every name contains the empty text, so this gives all rigs outside the trash, damaged ones
    // too.
    return search({});
}

// Finds the text anywhere in a name, whatever the case: "bass" finds "My Bass Rig".
std::vector<RigRecord> RigLibrary::search(const std::string& text) const
{
    const juce::String wanted = comparableName(text);
    std::vector<RigRecord> matches;
    for (const RigRecord& record : records)
        if (record.state != RigState::Deleted && comparableName(record.name).contains(wanted))
            matches.push_back(record);
    return sortedByName(std::move(matches));
}

// Stays in the order of records, where remove() puts the latest last.
std::vector<RigRecord> RigLibrary::deleted() const
{
    std::vector<RigRecord> trash;
    std::copy_if(records.begin(), records.end(), std::back_inserter(trash),
                 [](const RigRecord& record) { return record.state == RigState::Deleted; });
    return trash;
}

bool RigLibrary::contains(const std::string& name) const
{
    return findRecord(name) != nullptr;
}

// Reads the bundle anew on each call, as records hold no sound. What it finds also corrects the
// recorded state, in either direction. rig is filled only on success.
Result RigLibrary::load(const std::string& name, Rig& rig)
{
    RigRecord* record = findRecord(name);
    if (record == nullptr)
        return TOLVANE_ERROR("No rig of that name");
    const bool read = fileReadsAsRig(bundleFile(*record), rig);
    const RigState state = read ? RigState::Usable : RigState::Damaged;
    if (record->state != state)
    {
        // A bundle mended or broken by another program since open().
        record->state = state;
        noteBundle(*record);
        writeIndex();
    }
    if (!read)
        return TOLVANE_ERROR("The rig's bundle is damaged");
    return Result::success;
}

// Overwrites the rig of that name, keeping its file name and creation date, or adds a new one. All
// changes go to a copy of the record first, so a bundle that cannot be written leaves the list as
// it was. Saving over a damaged rig makes it usable again, as writeBundle sets the state.
Result RigLibrary::save(const std::string& name, const Rig& rig, const RigDetails& details)
{
    if (name.empty())
        return TOLVANE_ERROR("A rig needs a name");
    RigRecord* existing = findRecord(name);
    RigRecord record;
    if (existing != nullptr)
        record = *existing;
    else
    {
        record.name = name;
        record.fileName = freeFileName(name, false);
        record.createdMs = clock();
    }
    record.modifiedMs = clock();
    record.notes = details.notes;
    record.cabinetSources = details.cabinetSources;
    const Result written = writeBundle(record, rig);
    if (!written.ok)
        return written;
    // existing is still valid, as nothing was added to records since it was found.
    if (existing != nullptr)
        *existing = std::move(record);
    else
        records.push_back(std::move(record));
    return writeIndex();
}

Result RigLibrary::setDetails(const std::string& name, const RigDetails& details)
{
    RigRecord* record = findRecord(name);
    if (record == nullptr)
        return TOLVANE_ERROR("No rig of that name");
    // modifiedMs is left alone, since it dates the sound and not the notes.
    record->notes = details.notes;
    record->cabinetSources = details.cabinetSources;
    return writeIndex();
}

// Reads the bundle and writes a new one through save instead of copying the file, so a bundle that
// is not a whole rig is refused, and the stored file holds the rig and nothing else.
Result RigLibrary::addBundle(const juce::File& bundle, const std::string& name)
{
    // Needed before save, which would overwrite a rig of that name without asking.
    Result result = checkNewName(name);
    if (!result.ok)
        return result;
    LowrigArchive archive;
    result = readBackupBundle(bundle, archive);
    Rig rig;
    if (result.ok)
        result = rigFromArchive(archive, rig);
    if (!result.ok)
        return result;
    RigDetails details;
    details.cabinetSources.fill(bundle.getFullPathName().toStdString());
    return save(name, rig, details);
}

// Writes out the stored bytes as they are, after checking that they read as a rig. A bundle that
// fails is marked damaged and target is not touched.
Result RigLibrary::exportRig(const std::string& name, const juce::File& target)
{
    RigRecord* record = findRecord(name);
    if (record == nullptr)
        return TOLVANE_ERROR("No rig of that name");
    juce::MemoryBlock bytes;
    Rig rig;
    if (!bundleFile(*record).loadFileAsData(bytes) || !readsAsRig(bytes.getData(), bytes.getSize(), rig))
    {
        record->state = RigState::Damaged;
        writeIndex();
        return TOLVANE_ERROR("The rig's bundle is damaged");
    }
    const auto* data = static_cast<const uint8_t*>(bytes.getData());
    return replaceFileWith(target, std::vector<uint8_t>(data, data + bytes.getSize()));
}

Result RigLibrary::rename(const std::string& name, const std::string& newName)
{
    RigRecord* record = findRecord(name);
    if (record == nullptr)
        return TOLVANE_ERROR("No rig of that name");
    // checkNewName would find the rig itself and refuse its own name as taken.
    if (newName == name)
        return Result::success;
    const Result result = checkNewName(newName);
    if (!result.ok)
        return result;
    const std::string fileName = freeFileName(newName, false);
    // The record must still hold the old file name here, as bundleFile builds the path to move
    // from out of it.
    if (!bundleFile(*record).moveFileTo(childFile(rigsFolder, fileName)))
        return TOLVANE_ERROR("Failed to move the rig's bundle");
    record->name = newName;
    record->fileName = fileName;
    return writeIndex();
}

// Copies the bytes without reading them as a rig, so the copy of a damaged rig is damaged too and
// rightly takes over the source's state, along with its notes and cabinet sources.
Result RigLibrary::duplicate(const std::string& name, const std::string& newName)
{
    const RigRecord* source = findRecord(name);
    if (source == nullptr)
        return TOLVANE_ERROR("No rig of that name");
    Result result = checkNewName(newName);
    if (!result.ok)
        return result;
    juce::MemoryBlock bytes;
    if (!bundleFile(*source).loadFileAsData(bytes))
        return TOLVANE_ERROR("The rig's bundle is damaged");
    RigRecord copy = *source;
    copy.name = newName;
    copy.fileName = freeFileName(newName, false);
    copy.createdMs = copy.modifiedMs = clock();
    const auto* data = static_cast<const uint8_t*>(bytes.getData());
    result = replaceFileWith(bundleFile(copy), std::vector<uint8_t>(data, data + bytes.getSize()));
    if (!result.ok)
        return result;
    // The copied record still holds the size and time of the source's file; left so, the next
    // open() would take the new bundle for a changed one.
    noteBundle(copy);
    // source must not be used from here on, as push_back may move the records elsewhere in memory.
    records.push_back(std::move(copy));
    return writeIndex();
}

Result RigLibrary::remove(const std::string& name)
{
    RigRecord* record = findRecord(name);
    if (record == nullptr)
        return TOLVANE_ERROR("No rig of that name");
    // The trash may already hold a rig of this name, so the file may need another name there.
    const std::string trashName = freeFileName(name, true);
    if (!trashFolder.isDirectory() && !trashFolder.createDirectory())
        return TOLVANE_ERROR("Failed to move the rig's bundle");
    if (!bundleFile(*record).moveFileTo(childFile(trashFolder, trashName)))
        return TOLVANE_ERROR("Failed to move the rig's bundle");
    RigRecord moved = std::move(*record);
    // The pointer less the start of the array is the record's index. The record is then added
    // again at the end, which is how restore() finds the latest of several with one name.
    records.erase(records.begin() + (record - records.data()));
    moved.state = RigState::Deleted;
    moved.fileName = trashName;
    records.push_back(std::move(moved));
    return writeIndex();
}

Result RigLibrary::restore(const std::string& name)
{
    // Searches from the end, so that of several deleted rigs with this name the last removed is
    // taken.
    const auto latest = std::find_if(records.rbegin(), records.rend(),
                                     [&name](const RigRecord& record)
                                     { return record.state == RigState::Deleted && record.name == name; });
    if (latest == records.rend())
        return TOLVANE_ERROR("No deleted rig of that name");
    // Another rig may have been given the name since; it has to be renamed or removed before this
    // one can return.
    const Result result = checkNewName(name);
    if (!result.ok)
        return result;
    const std::string fileName = freeFileName(name, false);
    if (!bundleFile(*latest).moveFileTo(childFile(rigsFolder, fileName)))
        return TOLVANE_ERROR("Failed to move the rig's bundle");
    latest->fileName = fileName;
    Rig rig;
    latest->state = fileReadsAsRig(bundleFile(*latest), rig) ? RigState::Usable : RigState::Damaged;
    return writeIndex();
}

juce::File RigLibrary::bundleFile(const RigRecord& record) const
{
    return childFile(record.state == RigState::Deleted ? trashFolder : rigsFolder, record.fileName);
}

// The const version does the search, and casting const away is sound because this object is not
// const. The pointer holds only until records grows or shrinks.
RigRecord* RigLibrary::findRecord(const std::string& name)
{
    return const_cast<RigRecord*>(static_cast<const RigLibrary*>(this)->findRecord(name));
}

const RigRecord* RigLibrary::findRecord(const std::string& name) const
{
    // Compares exact bytes, unlike search(): "Amp" and "amp" are two rigs.
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&name](const RigRecord& record)
                                    { return record.state != RigState::Deleted && record.name == name; });
    return found == records.end() ? nullptr : &*found;
}

// Asks both the disk and the records, since a file may have appeared after open() and a recorded
// one may have vanished. Numbers start at 2 and go on the plain name each time: "Amp.bbu",
// "Amp~2.bbu", "Amp~3.bbu".
std::string RigLibrary::freeFileName(const std::string& name, bool inTrash) const
{
    const juce::File& place = inTrash ? trashFolder : rigsFolder;
    const auto taken = [&](const std::string& fileName)
    {
        return childFile(place, fileName).exists() ||
               std::any_of(records.begin(), records.end(),
                           [&](const RigRecord& record) {
                               return (record.state == RigState::Deleted) == inTrash &&
                                      record.fileName == fileName;
                           });
    };
    const std::string plain = rigFileName(name);
    std::string fileName = plain;
    for (int number = 2; taken(fileName); ++number)
        fileName = numberedRigFileName(plain, number);
    return fileName;
}

// With "Amp" and "Amp (2)" taken, "Amp" gives "Amp (3)". Names in the trash do not count as taken.
std::string RigLibrary::freeName(const std::string& name) const
{
    std::string candidate = name;
    for (int number = 2; contains(candidate); ++number)
        candidate = name + " (" + std::to_string(number) + ")";
    return candidate;
}

// To be called once the file is in place, so that the next open() sees the bundle as unchanged.
void RigLibrary::noteBundle(RigRecord& record) const
{
    const juce::File file = bundleFile(record);
    record.bundleSize = file.getSize();
    record.bundleTimeMs = file.getLastModificationTime().toMilliseconds();
}

Result RigLibrary::checkNewName(const std::string& name) const
{
    if (name.empty())
        return TOLVANE_ERROR("A rig needs a name");
    if (contains(name))
        return TOLVANE_ERROR("There is already a rig of that name");
    return Result::success;
}

Result RigLibrary::writeBundle(RigRecord& record, const Rig& rig)
{
    const Result result = writeBackupBundle(archiveOfRig(rig), bundleFile(record));
    if (!result.ok)
        return result;
    // Set only after the write went well, so a failure leaves the record as it was.
    record.state = RigState::Usable;
    noteBundle(record);
    return Result::success;
}

// Writes the whole list each time, so a write that failed is made good by the next one that
// succeeds; the records in memory already hold the change.
Result RigLibrary::writeIndex() const
{
    const std::string text = writeRigIndex(records);
    if (!replaceFileWith(indexFile, std::vector<uint8_t>(text.begin(), text.end())).ok)
        return TOLVANE_ERROR("Failed to write the rig index");
    return Result::success;
}

} // namespace Lowrig
