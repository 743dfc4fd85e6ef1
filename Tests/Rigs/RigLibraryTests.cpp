/*
 * Checks RigLibrary on a real folder: saving, loading, renaming, deleting, searching, importing
 * and exporting rigs. A rig is a backup bundle whose file name is made from the rig's name, and an
 * index file beside the bundles keeps what they do not hold. Many tests open a second library on
 * the same folder, which can know only what the first one left on disk. Others change files behind
 * the library's back and check that it goes by the bundles.
 */
#include "RigFixtures.h"
#include "TempFolder.h"

#include "Bundles/BackupArchive.h"
#include "Rigs/RigFileNames.h"
#include "Rigs/RigLibrary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

using Lowrig::Rig;
using Lowrig::RigLibrary;
using Lowrig::RigRecord;
using Lowrig::RigState;

namespace
{
// What the zip tool lists in a file, one entry name a line.
std::string zipEntryNames(const juce::File& file)
{
    // -Z1 makes unzip print the bare entry names, without sizes or a heading.
    const std::string command = "unzip -Z1 '" + file.getFullPathName().toStdString() + "'";
    std::string listing;
    // When the command cannot be started the listing stays empty, so the comparison in the test
    // fails.
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[256];
        // A name longer than the buffer comes in pieces, which join up again here.
        while (fgets(buffer, sizeof(buffer), pipe) != nullptr)
            listing += buffer;
        pclose(pipe);
    }
    return listing;
}

// Keeps the order of the records, so comparing the result checks the library's sorting as well.
std::vector<std::string> names(const std::vector<RigRecord>& records)
{
    std::vector<std::string> listed;
    for (const RigRecord& record : records)
        listed.push_back(record.name);
    return listed;
}

// gtest makes a new object for each test, so each one begins with its own folder and clock.
class RigLibraryTest : public testing::Test
{
protected:
    juce::File rigsFolder() const { return temp.file("Rigs"); }

    // Each call opens another library on the same folder, as a new start of the program would.
    std::unique_ptr<RigLibrary> openLibrary()
    {
        // The clock is read through this at each call, so a test that moves now also moves the
        // time of libraries already open. The library must not outlive the fixture.
        auto library = std::make_unique<RigLibrary>(rigsFolder(), [this] { return now; });
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return one.
        EXPECT_TRUE(library->open().ok);
        return library;
    }

    // Such rigs differ in one value, enough for sameSound to tell which of several saves was
    // loaded.
    Rig rigWithLevel(float db) const
    {
        Rig rig = knownRig();
        rig.globals[Lowrig::LevelDb] = floatBits(db);
        return rig;
    }

    TempFolder temp;
    // In milliseconds. It stands still unless a test moves it, so times can be compared exactly.
    int64_t now = 1735689600000;
};
} // namespace

TEST_F(RigLibraryTest, ARigIsAPlainBackupBundleInTheRigsFolderBesideTheSettings)
{
    EXPECT_EQ(Lowrig::rigsFolderBeside(temp.file("Lowrig Editor/Lowrig Editor.settings")),
              temp.file("Lowrig Editor/Rigs"));
    auto library = openLibrary();
    // The second source is empty on purpose: it must keep its place between the other two.
    ASSERT_TRUE(library->save("Clean Bass", knownRig(), {"for the second set", {"a.wav", "", "device"}}).ok);

    const juce::File bundle = rigsFolder().getChildFile("Clean Bass.bbu");
    ASSERT_TRUE(bundle.existsAsFile());
    // Nothing a bundle reader would not know.
    EXPECT_EQ(zipEntryNames(bundle),
              "Kerrow_Lowrig_0.cab\nKerrow_Lowrig_1.cab\nKerrow_Lowrig_2.cab\nKerrow_Tolvane_0.glo\n");
    Tolvane::TolvaneData::LowrigArchive archive;
    ASSERT_TRUE(Lowrig::readBackupBundle(bundle, archive).ok);
    ASSERT_NE(archive.globals, nullptr);
    EXPECT_EQ(archive.globals->at(Lowrig::LevelDb), floatBits(-3.0f));
    ASSERT_EQ(archive.cabinets.size(), 3u);
    EXPECT_EQ(archive.cabinets[1].cabinet.name, "Garage 1x15");

    Rig loaded;
    // A new library, so the rig has to come from the disk and not from the memory of the one that
    // saved it.
    ASSERT_TRUE(openLibrary()->load("Clean Bass", loaded).ok);
    EXPECT_TRUE(Lowrig::sameSound(loaded, knownRig()));
    // Taken as a copy, since the library that gives the list is gone at the end of this statement.
    const std::vector<RigRecord> listed = openLibrary()->list();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].notes, "for the second set");
    EXPECT_EQ(listed[0].cabinetSources[0], "a.wav");
    EXPECT_EQ(listed[0].createdMs, now);
}

TEST_F(RigLibraryTest, SavingOverARigKeepsItsCreationAndDatesTheChange)
{
    auto library = openLibrary();
    ASSERT_TRUE(library->save("Slap", rigWithLevel(-3.0f), {}).ok);
    const int64_t created = now;
    // One minute later, so that the creation and the change have different times.
    now += 60000;
    // Saving under a name in use replaces the rig, whereas rename, duplicate, addBundle and
    // restore refuse such a name.
    ASSERT_TRUE(library->save("Slap", rigWithLevel(-1.5f), {}).ok);
    const std::vector<RigRecord> listed = openLibrary()->list();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].createdMs, created);
    EXPECT_EQ(listed[0].modifiedMs, now);
    Rig loaded;
    ASSERT_TRUE(library->load("Slap", loaded).ok);
    EXPECT_TRUE(Lowrig::sameSound(loaded, rigWithLevel(-1.5f)));
}

TEST_F(RigLibraryTest, NamesThatCannotBeFileNamesAreKeptAsTyped)
{
    struct Case
    {
        std::string name;
        std::string fileName; // empty: only checked to be a Linux file name
    };
    // A slash, a percent sign, a NUL, a new line and bytes that are not UTF-8 become % and two hex
    // digits, while valid UTF-8 stays. Of the dots only a leading one is replaced: ".." gives
    // "%2E." and then the extension. The NUL case passes its length of 10, as the text would
    // otherwise end at the NUL. The last two names are longer than a file name may be.
    const std::vector<Case> cases = {
        {"a/b", "a%2Fb.bbu"},
        {".", "%2E.bbu"},
        {"..", "%2E..bbu"},
        {".hidden", "%2Ehidden.bbu"},
        {"100%", "100%25.bbu"},
        {std::string("nul\0inside", 10), "nul%00inside.bbu"},
        {"line\nbreak", "line%0Abreak.bbu"},
        {"\xFF\xFE not UTF-8", "%FF%FE not UTF-8.bbu"},
        {"Basse \xC3\xA9lectrique \xF0\x9F\x8E\xB8", "Basse \xC3\xA9lectrique \xF0\x9F\x8E\xB8.bbu"},
        {std::string(300, 'x'), ""},
        {std::string(300, 'x') + "y", ""},
    };
    auto library = openLibrary();
    for (const Case& item : cases)
        ASSERT_TRUE(library->save(item.name, knownRig(), {}).ok);

    std::vector<std::string> typed;
    for (const Case& item : cases)
    {
        typed.push_back(item.name);
        if (!item.fileName.empty())
        {
            EXPECT_TRUE(
                rigsFolder().getChildFile(juce::String::fromUTF8(item.fileName.c_str())).existsAsFile())
                << item.fileName;
        }
    }
    // Both lists are sorted by bytes, so this test does not depend on the library's own order.
    std::sort(typed.begin(), typed.end());
    // 255 bytes is the longest file name common Linux file systems take, and the limit counts
    // bytes, not characters.
    for (const juce::File& file : rigsFolder().findChildFiles(juce::File::findFiles, false, "*.bbu"))
        EXPECT_LE(file.getFileName().getNumBytesAsUTF8(), 255u);

    // With the index in place even the long names come back whole.
    auto reopened = openLibrary();
    std::vector<std::string> listed = names(reopened->list());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, typed);
    for (const Case& item : cases)
    {
        Rig loaded;
        EXPECT_TRUE(reopened->load(item.name, loaded).ok);
    }
    // The two long names share their start but not their file.
    EXPECT_EQ(rigsFolder().findChildFiles(juce::File::findFiles, false, "*.bbu").size(),
              static_cast<int>(cases.size()));

    // Without the index every name but the long ones comes back from its file name alone.
    ASSERT_TRUE(rigsFolder().getChildFile("rigs.index").deleteFile());
    const std::vector<std::string> rebuilt = names(openLibrary()->list());
    for (const Case& item : cases)
    {
        const bool found = std::find(rebuilt.begin(), rebuilt.end(), item.name) != rebuilt.end();
        // An empty fileName marks the two long names, which must not come back in full: the file
        // name has no room for them.
        EXPECT_EQ(found, !item.fileName.empty()) << item.fileName;
    }
    // The long rigs are still listed, under names that begin with at least 200 of their x's. rfind
    // with position 0 tests only the start of the name.
    EXPECT_EQ(std::count_if(rebuilt.begin(), rebuilt.end(),
                            [](const std::string& name)
                            { return name.rfind(std::string(200, 'x'), 0) == 0; }),
              2);
}

TEST_F(RigLibraryTest, AMissingOrDamagedIndexIsRebuiltFromTheBundles)
{
    {
        // This library is gone before the test changes files in its folder.
        auto library = openLibrary();
        ASSERT_TRUE(library->save("Clean Bass", rigWithLevel(-3.0f), {"notes", {}}).ok);
        ASSERT_TRUE(library->save("a/b", rigWithLevel(-6.0f), {}).ok);
    }
    const juce::File index = rigsFolder().getChildFile("rigs.index");
    ASSERT_TRUE(index.existsAsFile());
    // The first line is right, but the record has three fields instead of eleven and names a file
    // outside the folder.
    ASSERT_TRUE(index.replaceWithText("Lowrig rig index 1\nrig\t../../etc/passwd\tx\n", false, false, "\n"));

    // Opening still succeeds. The bad index is kept under another name with its contents
    // unchanged, and the list is made from the bundles.
    auto rebuilt = openLibrary();
    // "a/b" is read back from a%2Fb.bbu. It comes before "Clean Bass" although a capital C is the
    // smaller byte, so the list ignores case.
    EXPECT_EQ(names(rebuilt->list()), (std::vector<std::string>{"a/b", "Clean Bass"}));
    EXPECT_EQ(rigsFolder().getChildFile("rigs.index.damaged").loadFileAsString().toStdString(),
              "Lowrig rig index 1\nrig\t../../etc/passwd\tx\n");
    Rig loaded;
    ASSERT_TRUE(rebuilt->load("a/b", loaded).ok);
    EXPECT_TRUE(Lowrig::sameSound(loaded, rigWithLevel(-6.0f)));

    // With no index at all, opening is enough to write a new one.
    ASSERT_TRUE(index.deleteFile());
    EXPECT_EQ(names(openLibrary()->list()), (std::vector<std::string>{"a/b", "Clean Bass"}));
    EXPECT_TRUE(index.existsAsFile());
}

TEST_F(RigLibraryTest, ADamagedBundleIsListedAsDamagedAndNeverLoaded)
{
    {
        auto library = openLibrary();
        ASSERT_TRUE(library->save("Good", knownRig(), {}).ok);
        ASSERT_TRUE(library->save("Broken", knownRig(), {}).ok);
    }
    const juce::File broken = rigsFolder().getChildFile("Broken.bbu");
    juce::MemoryBlock bytes;
    ASSERT_TRUE(broken.loadFileAsData(bytes));
    // Cut short: the zip's directory is gone.
    ASSERT_TRUE(broken.replaceWithData(bytes.getData(), bytes.getSize() / 2));

    // The index dates from before the cut, so the damage has to be found in the bundle itself.
    auto library = openLibrary();
    const std::vector<RigRecord> listed = library->list();
    ASSERT_EQ(names(listed), (std::vector<std::string>{"Broken", "Good"}));
    EXPECT_EQ(listed[0].state, RigState::Damaged);
    EXPECT_EQ(listed[1].state, RigState::Usable);

    // The level differs from the -3.0 dB of the saved rig, so a load that wrote part of its result
    // before failing would show.
    Rig untouched = rigWithLevel(-20.0f);
    const Tolvane::Result result = library->load("Broken", untouched);
    EXPECT_FALSE(result.ok);
    EXPECT_STREQ(result.message, "The rig's bundle is damaged");
    EXPECT_TRUE(Lowrig::sameSound(untouched, rigWithLevel(-20.0f)));
    // An export of a damaged rig must fail before it creates the target file.
    EXPECT_FALSE(library->exportRig("Broken", temp.file("out.bbu")).ok);
    EXPECT_FALSE(temp.file("out.bbu").exists());

    // A bundle damaged while the library is open is found at the load.
    const juce::File good = rigsFolder().getChildFile("Good.bbu");
    ASSERT_TRUE(good.replaceWithText("not a zip"));
    // The list had Good as usable until now; the failed load is what changes its state, here and
    // for the next library.
    EXPECT_FALSE(library->load("Good", untouched).ok);
    EXPECT_EQ(library->list()[1].state, RigState::Damaged);
    EXPECT_EQ(openLibrary()->list()[1].state, RigState::Damaged);

    // Mended by another program: usable again at the next load.
    ASSERT_TRUE(Lowrig::writeBackupBundle(Lowrig::archiveOfRig(knownRig()), good).ok);
    // Load reads the file again although the state is Damaged. If it refused by the state alone, a
    // mended rig could not come back.
    ASSERT_TRUE(library->load("Good", untouched).ok);
    EXPECT_EQ(library->list()[1].state, RigState::Usable);
    EXPECT_EQ(openLibrary()->list()[1].state, RigState::Usable);
}

TEST_F(RigLibraryTest, ABundleWithSamplesThatAreNotNumbersIsDamaged)
{
    Rig rig = knownRig();
    // One such value among all the samples is enough to make the bundle damaged.
    rig.cabinets[1].samples[3] = std::numeric_limits<float>::quiet_NaN();
    // No library has been opened yet, so the test makes the folder itself.
    ASSERT_TRUE(rigsFolder().createDirectory());
    ASSERT_TRUE(
        Lowrig::writeBackupBundle(Lowrig::archiveOfRig(rig), rigsFolder().getChildFile("NaN.bbu")).ok);
    auto library = openLibrary();
    EXPECT_EQ(library->list()[0].state, RigState::Damaged);
    EXPECT_FALSE(library->load("NaN", rig).ok);
    // The import applies the same rule. "Again" is a name not in use, so the refusal is about the
    // samples.
    EXPECT_STREQ(library->addBundle(rigsFolder().getChildFile("NaN.bbu"), "Again").message,
                 "The backup holds samples that are not finite numbers");
}

TEST_F(RigLibraryTest, ABundleWithoutAWholeRigIsDamaged)
{
    // A firmware bundle reads as a bundle but holds no sound.
    Tolvane::TolvaneData::LowrigArchive firmware;
    // Only the image is set; the archive has no globals and no cabinets.
    firmware.firmwareImage = std::make_unique<std::vector<uint8_t>>(64, 0x5A);
    ASSERT_TRUE(rigsFolder().createDirectory());
    ASSERT_TRUE(Lowrig::writeBackupBundle(firmware, rigsFolder().getChildFile("Firmware.bbu")).ok);
    auto library = openLibrary();
    ASSERT_EQ(library->list().size(), 1u);
    // A bundle without a sound is listed as damaged, not left out, so the user can see the file.
    EXPECT_EQ(library->list()[0].state, RigState::Damaged);
    Rig rig;
    EXPECT_FALSE(library->load("Firmware", rig).ok);
}

TEST_F(RigLibraryTest, RenameDuplicateDeleteAndUndoTheDelete)
{
    auto library = openLibrary();
    ASSERT_TRUE(library->save("Slap", rigWithLevel(-3.0f), {"keep me", {}}).ok);
    ASSERT_TRUE(library->save("Dub", rigWithLevel(-9.0f), {}).ok);

    // Each refusal has its own message and leaves the rig as it was: the rename below still finds
    // "Slap".
    EXPECT_STREQ(library->rename("Slap", "Dub").message, "There is already a rig of that name");
    EXPECT_STREQ(library->rename("Slap", "").message, "A rig needs a name");
    EXPECT_STREQ(library->rename("Nothing", "X").message, "No rig of that name");
    // The bundle moves with the name, so the file on disk always matches what the name gives.
    ASSERT_TRUE(library->rename("Slap", "Slap/Pop").ok);
    EXPECT_FALSE(rigsFolder().getChildFile("Slap.bbu").exists());
    EXPECT_TRUE(rigsFolder().getChildFile("Slap%2FPop.bbu").existsAsFile());

    // The slash in the source's name must be no hindrance to copying it.
    ASSERT_TRUE(library->duplicate("Slap/Pop", "Slap 2").ok);
    EXPECT_STREQ(library->duplicate("Slap/Pop", "Dub").message, "There is already a rig of that name");
    Rig copy;
    ASSERT_TRUE(library->load("Slap 2", copy).ok);
    EXPECT_TRUE(Lowrig::sameSound(copy, rigWithLevel(-3.0f)));

    // Deleting moves the bundle into Trash under the same file name; load and list no longer find
    // it.
    ASSERT_TRUE(library->remove("Slap/Pop").ok);
    EXPECT_EQ(names(library->list()), (std::vector<std::string>{"Dub", "Slap 2"}));
    EXPECT_FALSE(rigsFolder().getChildFile("Slap%2FPop.bbu").exists());
    EXPECT_TRUE(rigsFolder().getChildFile("Trash/Slap%2FPop.bbu").existsAsFile());
    EXPECT_FALSE(library->load("Slap/Pop", copy).ok);

    // The undo survives a new start.
    auto reopened = openLibrary();
    EXPECT_EQ(names(reopened->deleted()), std::vector<std::string>{"Slap/Pop"});
    ASSERT_TRUE(reopened->restore("Slap/Pop").ok);
    // The first restore took the rig out of the trash, so nothing is left for a second one.
    EXPECT_STREQ(reopened->restore("Slap/Pop").message, "No deleted rig of that name");
    EXPECT_EQ(names(reopened->list()), (std::vector<std::string>{"Dub", "Slap 2", "Slap/Pop"}));
    // The notes have come through a rename, a delete, a new start and a restore.
    EXPECT_EQ(reopened->list()[2].notes, "keep me");
    Rig restored;
    ASSERT_TRUE(reopened->load("Slap/Pop", restored).ok);
    EXPECT_TRUE(Lowrig::sameSound(restored, rigWithLevel(-3.0f)));
}

TEST_F(RigLibraryTest, DeletingTwoRigsOfOneNameKeepsBoth)
{
    auto library = openLibrary();
    ASSERT_TRUE(library->save("Slap", rigWithLevel(-3.0f), {}).ok);
    ASSERT_TRUE(library->remove("Slap").ok);
    // A name that is only in the trash is free for a new rig.
    ASSERT_TRUE(library->save("Slap", rigWithLevel(-6.0f), {}).ok);
    ASSERT_TRUE(library->remove("Slap").ok);
    // Both bundles would have the same file name in the trash, so the second delete must not
    // overwrite the first.
    EXPECT_EQ(library->deleted().size(), 2u);
    // The rig deleted last comes back, with -6 dB and not -3. The clock stands still in this test,
    // so times taken from it cannot tell the two apart.
    ASSERT_TRUE(library->restore("Slap").ok);
    Rig latest;
    ASSERT_TRUE(library->load("Slap", latest).ok);
    EXPECT_TRUE(Lowrig::sameSound(latest, rigWithLevel(-6.0f)));
    // The older rig is still in the trash, but the restored one now holds its name, hence this
    // message and not the one for nothing deleted.
    EXPECT_STREQ(library->restore("Slap").message, "There is already a rig of that name");
}

TEST_F(RigLibraryTest, SearchAsYouTypeIgnoresCase)
{
    auto library = openLibrary();
    // The literals are split because \x takes all the hex digits that follow, and the c of "clat"
    // is one.
    for (const char* name : {"Clean Bass", "clean slap", "Dirty",
                             "\xC3\x89"
                             "clat",
                             "Un \xC3\xA9"
                             "clat doux"})
        ASSERT_TRUE(library->save(name, knownRig(), {}).ok);
    EXPECT_EQ(names(library->search("CLEAN")), (std::vector<std::string>{"Clean Bass", "clean slap"}));
    // Ignoring case covers accented letters too: the small letter finds the capital. The accented
    // capital sorts after U, so "Un" comes first.
    EXPECT_EQ(names(library->search("\xC3\xA9"
                                    "clat")),
              (std::vector<std::string>{"Un \xC3\xA9"
                                        "clat doux",
                                        "\xC3\x89"
                                        "clat"}));
    // A match may lie anywhere in the name, here in the middle of "Bass".
    EXPECT_EQ(names(library->search("SS")), std::vector<std::string>{"Clean Bass"});
    EXPECT_TRUE(library->search("zz").empty());
    // An empty search matches all five rigs.
    EXPECT_EQ(library->search("").size(), 5u);
}

TEST_F(RigLibraryTest, ABackupBundleIsAddedAndARigExportedAnywhere)
{
    // A backup as the editor writes it: versions, a firmware image and the sound.
    Tolvane::TolvaneData::LowrigArchive backup = Lowrig::archiveOfRig(rigWithLevel(-7.5f));
    backup.versionInfo = std::make_unique<Tolvane::TolvaneData::FirmwareVersionInfo>();
    backup.firmwareImage = std::make_unique<std::vector<uint8_t>>(64, 0x5A);
    const juce::File backupFile = temp.file("Backup.bbu");
    ASSERT_TRUE(Lowrig::writeBackupBundle(backup, backupFile).ok);

    auto library = openLibrary();
    // The versions and the image are no hindrance; the rig is made from the globals and the
    // cabinets.
    ASSERT_TRUE(library->addBundle(backupFile, "From backup").ok);
    EXPECT_STREQ(library->addBundle(backupFile, "From backup").message,
                 "There is already a rig of that name");
    // A cabinet that came in with a bundle has the full path of that bundle as its source.
    EXPECT_EQ(library->list()[0].cabinetSources[2], backupFile.getFullPathName().toStdString());
    Rig added;
    ASSERT_TRUE(library->load("From backup", added).ok);
    EXPECT_TRUE(Lowrig::sameSound(added, rigWithLevel(-7.5f)));

    const juce::File exported = temp.file("elsewhere/Exported.bbu");
    // The test creates the target's folder before the export.
    ASSERT_TRUE(exported.getParentDirectory().createDirectory());
    ASSERT_TRUE(library->exportRig("From backup", exported).ok);
    Tolvane::TolvaneData::LowrigArchive read;
    ASSERT_TRUE(Lowrig::readBackupBundle(exported, read).ok);
    Rig exportedRig;
    // Goes the opposite way to archiveOfRig, so the exported file must hold a whole rig again.
    ASSERT_TRUE(Lowrig::rigFromArchive(read, exportedRig).ok);
    EXPECT_TRUE(Lowrig::sameSound(exportedRig, rigWithLevel(-7.5f)));

    // A bundle that lacks a cabinet adds nothing.
    backup.cabinets.pop_back();
    // Two cabinets are left. The writer accepts that, so the refusal has to come from addBundle.
    ASSERT_TRUE(Lowrig::writeBackupBundle(backup, backupFile).ok);
    EXPECT_STREQ(library->addBundle(backupFile, "Short").message, "The backup file lacks a cabinet");
    EXPECT_FALSE(library->contains("Short"));
    // A file that does not exist gets the same message as one that is no bundle.
    EXPECT_STREQ(library->addBundle(temp.file("missing.bbu"), "Missing").message, "Not a valid backup file");
}

TEST_F(RigLibraryTest, BundlesPutInTheFolderByHandAreTakenIn)
{
    auto library = openLibrary();
    ASSERT_TRUE(library->save("Mine", knownRig(), {}).ok);
    // Written past the library, so the index on disk does not know this bundle.
    ASSERT_TRUE(Lowrig::writeBackupBundle(Lowrig::archiveOfRig(rigWithLevel(2.0f)),
                                          rigsFolder().getChildFile("Copied In.bbu"))
                    .ok);
    auto reopened = openLibrary();
    // The name comes from the file name without its extension, and "Mine" is still there from the
    // index.
    EXPECT_EQ(names(reopened->list()), (std::vector<std::string>{"Copied In", "Mine"}));
    Rig copied;
    ASSERT_TRUE(reopened->load("Copied In", copied).ok);
    EXPECT_TRUE(Lowrig::sameSound(copied, rigWithLevel(2.0f)));
}
