/*
 * Saves timestamped bundles in one folder and deletes the oldest beyond a fixed number. Saving,
 * listing and sorting all depend on the same name layout, so a change to the prefix, stamp or
 * suffix must be made in each of them.
 */
#include "Bundles/SafetyBackups.h"

#include "Bundles/BackupArchive.h"

namespace Lowrig
{

namespace
{
const juce::String namePrefix = "Backup ";
const juce::String nameSuffix = ".bbu";

// "Backup 2024-05-01 14-03-59.bbu"; a second one within the same second gets " (2)", " (3)", ...
// The names sort in the order they were saved.
juce::File newBackupFile(const juce::File& folder)
{
    const auto stamp = juce::Time::getCurrentTime().formatted("%Y-%m-%d %H-%M-%S");
    auto file = folder.getChildFile(namePrefix + stamp + nameSuffix);
    // Counting starts at 2 because the plain name is the first copy.
    for (int copy = 2; file.exists(); ++copy)
        file = folder.getChildFile(namePrefix + stamp + " (" + juce::String(copy) + ")" + nameSuffix);
    return file;
}

bool isSafetyBackupName(const juce::String& name)
{
    // "Backup " + "YYYY-MM-DD HH-MM-SS" + optional " (n)" + ".bbu"
    if (!name.startsWith(namePrefix) || !name.endsWith(nameSuffix))
        return false;
    // The stamp is 19 characters: 10 for the date, a space and 8 for the time. Only its length and
    // character set are tested, and whatever stands between it and the suffix is accepted.
    const auto stamp = name.substring(namePrefix.length(), namePrefix.length() + 19);
    return stamp.length() == 19 && stamp.containsOnly("0123456789- ");
}

// Sorts by date and time, then by the copy number.
int compareBackups(const juce::File& a, const juce::File& b)
{
    // Fixed-width fields from year down to second make text order the same as time order.
    const auto stampA = a.getFileName().substring(namePrefix.length(), namePrefix.length() + 19);
    const auto stampB = b.getFileName().substring(namePrefix.length(), namePrefix.length() + 19);
    if (const int byStamp = stampA.compare(stampB); byStamp != 0)
        return byStamp;
    const auto copy = [](const juce::File& f)
    {
        const auto name = f.getFileNameWithoutExtension();
        // A name without a number counts as copy 1. Comparing numbers puts "(10)" after "(9)",
        // where plain text would put it before "(2)".
        return name.endsWithChar(')') ? name.fromLastOccurrenceOf("(", false, false).getIntValue() : 1;
    };
    return copy(a) - copy(b);
}
} // namespace

juce::File safetyBackupsFolder(const juce::File& settingsFile)
{
    return settingsFile.getSiblingFile("Backups");
}

juce::Array<juce::File> listSafetyBackups(const juce::File& backupsFolder)
{
    juce::Array<juce::File> backups;
    for (const auto& file : backupsFolder.findChildFiles(juce::File::findFiles, false, "*" + nameSuffix))
        if (isSafetyBackupName(file.getFileName()))
            backups.add(file);
    struct Order
    {
        static int compareElements(const juce::File& a, const juce::File& b) { return compareBackups(a, b); }
    } order;
    backups.sort(order);
    return backups;
}

Tolvane::Result saveSafetyBackup(const juce::File& backupsFolder,
                                 const Tolvane::TolvaneData::LowrigArchive& archive, juce::File& savedFile)
{
    if (!backupsFolder.createDirectory())
        return TOLVANE_ERROR("Failed to create backups folder");
    const auto file = newBackupFile(backupsFolder);
    const auto written = writeBackupBundle(archive, file);
    if (!written.ok)
        return written;
    savedFile = file;

    auto backups = listSafetyBackups(backupsFolder);
    // With 12 backups the loop visits the two oldest; with 10 or fewer it does not run. The new
    // file is exempt, since a clock set back could sort it first, and one extra backup then
    // remains. A failed deletion is only logged, as the new backup is already saved.
    for (int i = 0; i < backups.size() - safetyBackupsKept; ++i)
        if (backups[i] != file && !backups[i].deleteFile())
            Tolvane::logMessage(Tolvane::Warning, "Could not remove old safety backup %s",
                                backups[i].getFullPathName().toRawUTF8());
    return Tolvane::Result::success;
}

} // namespace Lowrig
