/*
 * Checks which folder a file dialog starts in after a file was picked or a save target named.
 * Storing and reading are separate steps: an existing file is stored as its folder, while a path
 * that does not exist yet is stored whole and judged again at each lookup. Without a usable folder
 * the lookup gives an empty File, and the default file falls back to the documents folder.
 */
#include "TempFolder.h"
#include "UI/Main/LastDirectory.h"

#include <gtest/gtest.h>

namespace
{
class LastDirectory : public testing::Test
{
protected:
    LastDirectory() : settings(temp.file("settings.xml"), juce::PropertiesFile::Options()) {}

    // Must stay declared before settings, whose constructor takes its path from this folder;
    // members are built in order of declaration.
    TempFolder temp;
    juce::PropertiesFile settings;
};

juce::File documents()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
}
} // namespace

TEST_F(LastDirectory, AChosenFileIsRememberedByItsFolder)
{
    const auto file = temp.file("a/picked.wav");
    ASSERT_TRUE(file.create().wasOk());
    setLastDirectory(&settings, file);
    EXPECT_EQ(settings.getValue("lastDirectory"), temp.file("a").getFullPathName());
    EXPECT_EQ(getLastDirectory(&settings), temp.file("a"));
    EXPECT_EQ(getDefaultFile(&settings, "Backup.bbu"), temp.file("a/Backup.bbu"));
    EXPECT_EQ(getDefaultFile(&settings, ""), temp.file("a"));
}

TEST_F(LastDirectory, ASaveTargetIsStoredAsItIsAndBecomesItsFolderOnceItExists)
{
    const auto target = temp.file("a/b/new.bbu");
    // Creates the folder but not the file in it.
    ASSERT_TRUE(target.getParentDirectory().createDirectory());
    setLastDirectory(&settings, target);
    EXPECT_EQ(settings.getValue("lastDirectory"), target.getFullPathName());
    // Not written (yet): the documents folder.
    EXPECT_EQ(getLastDirectory(&settings), juce::File());
    EXPECT_EQ(getDefaultFile(&settings, "Backup.bbu"), documents().getChildFile("Backup.bbu"));

    // Only the disk changes here, not the setting: the same stored path now leads to its folder.
    ASSERT_TRUE(target.replaceWithText("bundle"));
    EXPECT_EQ(getLastDirectory(&settings), temp.file("a/b"));
}

TEST_F(LastDirectory, NothingUsableGivesTheDocumentsFolder)
{
    for (const char* stored : {"", "relative/folder", "/no/such/folder/anywhere"})
    {
        SCOPED_TRACE(stored);
        settings.setValue("lastDirectory", stored);
        EXPECT_EQ(getLastDirectory(&settings), juce::File());
        EXPECT_EQ(getDefaultFile(&settings, "DSP Firmware.ldr"),
                  documents().getChildFile("DSP Firmware.ldr"));
    }
    EXPECT_EQ(getLastDirectory(nullptr), juce::File());
    setLastDirectory(nullptr, temp.get());
}
