/*
 * Exercises the safety backup functions on real files: where the folder lies, how a saved file is
 * named, which files survive once there are too many, and what a failed save leaves behind. The
 * archives hold a single cabinet whose name marks them, so a bundle can be read back from disk and
 * recognised by its content. Tests that write to disk make their own TempFolder and share no
 * state.
 */
#include "Bundles/BackupArchive.h"
#include "Bundles/SafetyBackups.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

using Tolvane::TolvaneData::ArchiveCabinet;
using Tolvane::TolvaneData::LowrigArchive;

namespace
{
LowrigArchive archiveNamed(const std::string& name)
{
    LowrigArchive archive;
    archive.cabinets.push_back(ArchiveCabinet{0, {}});
    archive.cabinets.back().cabinet.name = name;
    return archive;
}
} // namespace

TEST(SafetyBackups, LiveInABackupsFolderBesideTheSettingsFile)
{
    const juce::File settings("/home/someone/.config/Lowrig Editor/Lowrig Editor.settings");
    EXPECT_EQ(Lowrig::safetyBackupsFolder(settings).getFullPathName(),
              "/home/someone/.config/Lowrig Editor/Backups");
}

TEST(SafetyBackups, AreNamedByDateAndTimeAndHoldTheArchive)
{
    TempFolder temp;
    const auto folder = temp.file("Backups");
    // Taken before the save, because the stamp only has whole seconds. A save that crosses into
    // the next second matches neither time for certain, so the check accepts this one or the time
    // just after the save.
    const auto before = juce::Time::getCurrentTime();
    juce::File saved;
    ASSERT_TRUE(Lowrig::saveSafetyBackup(folder, archiveNamed("first"), saved).ok);

    EXPECT_EQ(saved.getParentDirectory(), folder);
    // "Backup YYYY-MM-DD HH-MM-SS.bbu", at the time it was saved.
    const auto stamp = saved.getFileName()
                           .fromFirstOccurrenceOf("Backup ", false, false)
                           .upToFirstOccurrenceOf(".bbu", false, false);
    EXPECT_TRUE(stamp == before.formatted("%Y-%m-%d %H-%M-%S") ||
                stamp == juce::Time::getCurrentTime().formatted("%Y-%m-%d %H-%M-%S"))
        << saved.getFileName();
    LowrigArchive read;
    ASSERT_TRUE(Lowrig::readBackupBundle(saved, read).ok);
    ASSERT_EQ(read.cabinets.size(), 1u);
    EXPECT_EQ(read.cabinets[0].cabinet.name, "first");
}

TEST(SafetyBackups, KeepTheNewestTenAndLeaveOtherFilesAlone)
{
    TempFolder temp;
    const auto folder = temp.file("Backups");
    ASSERT_TRUE(folder.createDirectory());
    // Older backups of earlier days, and files that are not safety backups.
    for (int day = 1; day <= 12; ++day)
        ASSERT_TRUE(Lowrig::writeBackupBundle(
                        archiveNamed("old"),
                        folder.getChildFile(juce::String::formatted("Backup 2020-01-%02d 10-00-00.bbu", day)))
                        .ok);
    // Neither file may be counted or deleted: the first lacks the "Backup " prefix, and the second
    // has both prefix and extension but no date between them.
    ASSERT_TRUE(folder.getChildFile("mine.bbu").replaceWithText("kept"));
    ASSERT_TRUE(folder.getChildFile("Backup notes.bbu").replaceWithText("kept"));

    juce::File first, second;
    ASSERT_TRUE(Lowrig::saveSafetyBackup(folder, archiveNamed("new"), first).ok);
    ASSERT_TRUE(Lowrig::saveSafetyBackup(folder, archiveNamed("newer"), second).ok);
    // Both saves can fall within the same second and so share a stamp; the second must still get a
    // file of its own instead of overwriting the first.
    EXPECT_NE(first, second);

    const auto backups = Lowrig::listSafetyBackups(folder);
    ASSERT_EQ(backups.size(), Lowrig::safetyBackupsKept);
    // Twelve old files and two new ones make 14, so keeping ten drops days 01 to 04 and leaves day
    // 05 in front. The list runs from oldest to newest.
    EXPECT_EQ(backups[0].getFileName(), "Backup 2020-01-05 10-00-00.bbu");
    EXPECT_EQ(backups[Lowrig::safetyBackupsKept - 2], first);
    EXPECT_EQ(backups[Lowrig::safetyBackupsKept - 1], second);
    EXPECT_TRUE(folder.getChildFile("mine.bbu").existsAsFile());
    EXPECT_TRUE(folder.getChildFile("Backup notes.bbu").existsAsFile());
}

TEST(SafetyBackups, AFolderThatCannotBeMadeFailsAndWritesNothing)
{
    TempFolder temp;
    // A plain file stands where the parent folder would have to be, so creating a folder below it
    // fails whatever rights the user has.
    const auto blocker = temp.file("blocker");
    ASSERT_TRUE(blocker.replaceWithText("a file"));
    juce::File saved;
    const auto result = Lowrig::saveSafetyBackup(blocker.getChildFile("Backups"), archiveNamed("x"), saved);
    EXPECT_FALSE(result.ok);
    EXPECT_STREQ(result.message, "Failed to create backups folder");
    // The output argument must stay untouched on failure, so a caller can't take it for a written
    // backup.
    EXPECT_EQ(saved, juce::File());
}
