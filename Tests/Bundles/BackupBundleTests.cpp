/*
 * Writes backup bundles, reads them back, and feeds the reader zips made by other tools or damaged
 * on purpose. The helpers build archives with known content, turn single parts into file bytes,
 * and pack them with the zip command, so reader and writer are also tested apart from each other.
 * A bundle holds cabinets with globals, or version text with a firmware image, and parts that are
 * absent stay null or empty after reading. The later tests cover failure: what message comes back,
 * what stays in the archive, and that an existing target file survives a failed write.
 */
#include "ArchiveFixtures.h"
#include "Bundles/BackupArchive.h"
#include "Bundles/IOUtils.h"
#include "DataFiles/TolvaneDataFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace Tolvane;
using namespace Tolvane::TolvaneData;

namespace
{
// The samples run between -0.5 and 0.5 in a pattern that depends on the slot, so mixed-up cabinets
// show. For i = 40, slot 0 gives 120 % 101 = 19 and a sample of -0.31, while slot 1 gives 160 %
// 101 = 59 and 0.09.
Cabinet cabinetFor(int slot)
{
    Cabinet cabinet;
    for (size_t i = 0; i < cabinetSampleCount; ++i)
        cabinet.samples[i] = static_cast<float>((i * (slot + 3)) % 101) / 100.0f - 0.5f;
    cabinet.name = "Slot " + std::to_string(slot);
    return cabinet;
}

// The negative key makes sure that the sign survives the way through the text form.
GlobalsMap someGlobals()
{
    return {{1, 0x3f800000u}, {517, 0xc0600000u}, {-7, 42u}};
}

LowrigArchive deviceBackup()
{
    LowrigArchive archive;
    for (int slot = 0; slot < 3; ++slot)
        archive.cabinets.push_back({slot, cabinetFor(slot)});
    archive.globals = std::make_unique<GlobalsMap>(someGlobals());
    return archive;
}

// The bytes are i * 7 + 1 cut to 8 bits: 1, 8, 15 and so on, with i = 37 giving 260, stored as 4.
// As 7 is odd, all 256 byte values occur. The first byte, 1, changes when its bits are reversed,
// which the round trip test uses.
LowrigArchive firmwareBundle()
{
    std::vector<uint8_t> image;
    for (int i = 0; i < 3000; ++i)
        image.push_back(static_cast<uint8_t>(i * 7 + 1));
    return firmwareArchive(2, 1, 2, 1, std::move(image));
}

// Collects the output of one writer in memory. A failed write is reported with EXPECT, since
// ASSERT can't be used in a function that returns a value, and the bytes written so far are still
// returned.
juce::MemoryBlock written(const std::function<Result(IOutputStream&)>& write)
{
    juce::MemoryOutputStream memory;
    Lowrig::OutStreamWrapper stream(memory);
    EXPECT_TRUE(write(stream).ok);
    return memory.getMemoryBlock();
}

juce::MemoryBlock cabinetFileFor(int slot)
{
    return written([&](IOutputStream& s) { return writeCabinetFile(cabinetFor(slot), slot, s); });
}

juce::MemoryBlock globalsFile(const GlobalsMap& globals)
{
    return written([&](IOutputStream& s) { return writeGlobalsFile(globals, s); });
}

// Runs the zip tool in folder on the listed paths; options such as "-0" or "-r" come first.
void zipWithTool(const juce::File& folder, const juce::String& options, const juce::String& zipName,
                 const juce::StringArray& paths)
{
    // The cd runs in the shell that std::system() starts, so the test's own working directory
    // stays put and the zip holds relative paths. The single quotes let names contain spaces, as
    // "My Backup" does, but not a single quote. -X leaves out extra file attributes.
    juce::String command =
        "cd '" + folder.getFullPathName() + "' && zip -q -X " + options + " '" + zipName + "'";
    for (const auto& path : paths)
        command << " '" << path << "'";
    ASSERT_EQ(std::system(command.toRawUTF8()), 0) << command;
}

void put(const juce::File& file, const juce::MemoryBlock& bytes)
{
    // Parent folders are made on the way, so tests can name nested paths directly.
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
}

void put(const juce::File& file, const char* text)
{
    put(file, juce::MemoryBlock(text, std::strlen(text)));
}

void expectSameCabinet(const Cabinet& actual, const Cabinet& expected)
{
    EXPECT_EQ(actual.name, expected.name);
    // Compares the bits of all samples, not their rounded values: the text form must bring each
    // float back exactly.
    EXPECT_EQ(std::memcmp(actual.samples.data(), expected.samples.data(), sizeof(expected.samples)), 0);
}

// Keeps the order of the archive, which is the order in which the entries were read.
std::vector<int32_t> slotsOf(const LowrigArchive& archive)
{
    std::vector<int32_t> slots;
    for (const auto& item : archive.cabinets)
        slots.push_back(item.slot);
    return slots;
}

juce::MemoryBlock entryBytes(juce::ZipFile& zip, int index)
{
    std::unique_ptr<juce::InputStream> stream(zip.createStreamForEntry(index));
    juce::MemoryBlock bytes;
    // An entry that can't be opened gives an empty block, which then fails the caller's
    // comparison.
    if (stream != nullptr)
        stream->readIntoMemoryBlock(bytes);
    return bytes;
}

// Keeps the result, the archive and the printed log of one read together, so a test can check the
// warnings along with the data.
struct ReadOutcome
{
    Result result;
    LowrigArchive archive;
    std::string log;
};

ReadOutcome readWithLog(const juce::File& file)
{
    ReadOutcome outcome;
    // Googletest allows one capture of stdout at a time, so each CaptureStdout() needs its
    // GetCapturedStdout() before the next begins.
    testing::internal::CaptureStdout();
    outcome.result = Lowrig::readBackupBundle(file, outcome.archive);
    outcome.log = testing::internal::GetCapturedStdout();
    return outcome;
}
} // namespace

TEST(BackupBundle, DeviceBackupRoundTripGivesSlots012AndTheGlobals)
{
    TempFolder temp;
    const juce::File target = temp.file("Backup.bbu");
    ASSERT_TRUE(Lowrig::writeBackupBundle(deviceBackup(), target).ok);

    juce::ZipFile zip(target);
    ASSERT_EQ(zip.getNumEntries(), 4);
    const char* names[] = {"Kerrow_Lowrig_0.cab", "Kerrow_Lowrig_1.cab", "Kerrow_Lowrig_2.cab",
                           "Kerrow_Tolvane_0.glo"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(zip.getEntry(i)->filename, names[i]);
    // The entry must hold exactly what the cabinet writer produces by itself, with nothing added
    // by the bundle.
    EXPECT_EQ(entryBytes(zip, 1), cabinetFileFor(1));

    // Stored, not deflated: the text is in the zip as it is.
    juce::MemoryBlock raw;
    ASSERT_TRUE(target.loadFileAsData(raw));
    EXPECT_EQ(raw[8], 0); // compression method of the first local header
    EXPECT_NE(std::string(static_cast<const char*>(raw.getData()), raw.getSize())
                  .find("# File Type: User Cabinet data, Index = 2\n"),
              std::string::npos);

    LowrigArchive read;
    ASSERT_TRUE(Lowrig::readBackupBundle(target, read).ok);
    EXPECT_EQ(slotsOf(read), (std::vector<int32_t>{0, 1, 2}));
    for (int slot = 0; slot < 3; ++slot)
        expectSameCabinet(read.cabinets[slot].cabinet, cabinetFor(slot));
    ASSERT_NE(read.globals, nullptr);
    EXPECT_EQ(*read.globals, someGlobals());
    // Parts the bundle doesn't hold must be left null, because that is how a caller tells a device
    // backup from a firmware bundle.
    EXPECT_EQ(read.versionInfo, nullptr);
    EXPECT_EQ(read.firmwareImage, nullptr);
    // The target is the sole file in the folder, so the writer has left no temporary file behind.
    EXPECT_EQ(temp.listing(), juce::StringArray("Backup.bbu"));
}

TEST(BackupBundle, FirmwareBundleReadsAndWritesBackByteForByte)
{
    TempFolder temp;
    const LowrigArchive archive = firmwareBundle();
    ASSERT_TRUE(Lowrig::writeBackupBundle(archive, temp.file("a.bbu")).ok);
    LowrigArchive read;
    ASSERT_TRUE(Lowrig::readBackupBundle(temp.file("a.bbu"), read).ok);
    ASSERT_NE(read.versionInfo, nullptr);
    EXPECT_EQ(*read.versionInfo, *archive.versionInfo);
    ASSERT_NE(read.firmwareImage, nullptr);
    EXPECT_EQ(*read.firmwareImage, *archive.firmwareImage);
    EXPECT_TRUE(read.cabinets.empty());
    EXPECT_EQ(read.globals, nullptr);

    // The second bundle is made from what was read, not from the original archive, so anything
    // lost in reading would show here.
    ASSERT_TRUE(Lowrig::writeBackupBundle(read, temp.file("b.bbu")).ok);
    juce::ZipFile first(temp.file("a.bbu"));
    juce::ZipFile second(temp.file("b.bbu"));
    ASSERT_EQ(second.getNumEntries(), 2);
    EXPECT_EQ(second.getEntry(0)->filename, "ArchiveInfo.txt");
    EXPECT_EQ(second.getEntry(1)->filename, "KerrowAmp.ldr");
    // Entries are compared by content and not the zips as a whole, since a zip also records entry
    // times.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(entryBytes(first, i), entryBytes(second, i));
    // The firmware file stores each byte with its bits in reverse order: the image's first byte,
    // 1, appears as 0x80.
    EXPECT_EQ(static_cast<uint8_t>(entryBytes(second, 1)[0]), reverseBitOrder((*archive.firmwareImage)[0]));
}

TEST(BackupBundle, BundlesFromTheZipToolReadInAnyLayout)
{
    // One way of packing a bundle: the zip options, the files with their content, and the slots
    // expected back.
    struct Layout
    {
        const char* description;
        const char* options;
        std::vector<std::pair<const char*, int>> files; // path, cabinet slot or -1 for globals
        std::vector<int32_t> slots;                     // in zip order when the files are listed one by one
    };
    const Layout layouts[] = {
        {"deflated in a folder with upper-case extensions",
         "-r",
         {{"My Backup/KERROW_LOWRIG_0.CAB", 0},
          {"My Backup/Kerrow_Lowrig_1.Cab", 1},
          {"My Backup/Kerrow_Lowrig_2.cab", 2},
          {"My Backup/Kerrow_Tolvane_0.GLO", -1}},
         {0, 1, 2}},
        {"stored, other order",
         "-0",
         {{"g.glo", -1}, {"two.cab", 2}, {"zero.cab", 0}, {"one.cab", 1}},
         {2, 0, 1}},
        {"nested folders", "-r -9", {{"a/b/c/Kerrow_Lowrig_1.cab", 1}, {"a/Kerrow_Tolvane_0.glo", -1}}, {1}},
    };
    for (const Layout& layout : layouts)
    {
        SCOPED_TRACE(layout.description);
        TempFolder temp;
        juce::StringArray paths;
        for (const auto& [path, slot] : layout.files)
        {
            put(temp.file(path), slot < 0 ? globalsFile(someGlobals()) : cabinetFileFor(slot));
            // With -r the tool walks folders by itself, so just the top folder is listed.
            // "a/b/c/Kerrow_Lowrig_1.cab" and "a/Kerrow_Tolvane_0.glo" both shorten to "a", and
            // the duplicate is dropped below. A path without a slash stays whole.
            paths.add(juce::String(path).upToFirstOccurrenceOf("/", false, false));
        }
        paths.removeDuplicates(false);
        zipWithTool(temp.get(), layout.options, "tool.bbu", paths);

        const ReadOutcome outcome = readWithLog(temp.file("tool.bbu"));
        ASSERT_TRUE(outcome.result.ok) << outcome.result.message;
        std::vector<int32_t> slots = slotsOf(outcome.archive);
        if (juce::String(layout.options).contains("-r"))
            std::sort(slots.begin(), slots.end()); // the tool adds a folder's files in directory order
        EXPECT_EQ(slots, layout.slots);
        // The slot comes from the header inside each file, not from its name or place in the zip:
        // "two.cab" must come back as slot 2.
        for (const auto& item : outcome.archive.cabinets)
            expectSameCabinet(item.cabinet, cabinetFor(item.slot));
        ASSERT_NE(outcome.archive.globals, nullptr);
        EXPECT_EQ(*outcome.archive.globals, someGlobals());
        EXPECT_EQ(outcome.log.find("WARNING"), std::string::npos) << outcome.log;
    }
}

TEST(BackupBundle, MacResourceForksAndDotEntriesAreSkippedWithoutWarnings)
{
    TempFolder temp;
    put(temp.file("Backup/Kerrow_Lowrig_0.cab"), cabinetFileFor(0));
    put(temp.file("Backup/.DS_Store"), "\0\0\0\1Bud1");
    put(temp.file("Backup/._Kerrow_Lowrig_0.cab"), "AppleDouble junk");
    put(temp.file("__MACOSX/Backup/._Kerrow_Lowrig_0.cab"), "AppleDouble junk");
    // This name has the globals extension but content that is no globals file. Were the entry
    // parsed rather than skipped, the read couldn't succeed with globals still null.
    put(temp.file(".hidden.glo"), "not a globals file");
    zipWithTool(temp.get(), "-r", "mac.bbu", {"Backup", "__MACOSX", ".hidden.glo"});

    const ReadOutcome outcome = readWithLog(temp.file("mac.bbu"));
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message;
    EXPECT_EQ(slotsOf(outcome.archive), std::vector<int32_t>{0});
    EXPECT_EQ(outcome.archive.globals, nullptr);
    EXPECT_EQ(outcome.log.find("WARNING"), std::string::npos) << outcome.log;
}

TEST(BackupBundle, UnrecognisedEntryLogsOneWarningAndTheBundleStillReads)
{
    TempFolder temp;
    put(temp.file("Kerrow_Tolvane_0.glo"), globalsFile(someGlobals()));
    put(temp.file("notes.txt"), "restored on Tuesday\n");
    // The unknown entry comes first, so the globals after it show that reading goes on past it.
    zipWithTool(temp.get(), "", "notes.bbu", {"notes.txt", "Kerrow_Tolvane_0.glo"});

    const ReadOutcome outcome = readWithLog(temp.file("notes.bbu"));
    ASSERT_TRUE(outcome.result.ok);
    // The whole log is compared, so a second warning or a changed wording fails too.
    EXPECT_EQ(outcome.log, "WARNING: Unrecognized entry in backup archive: 'notes.txt'\n");
    ASSERT_NE(outcome.archive.globals, nullptr);
}

TEST(BackupBundle, RepeatedEntriesKeepTheLastGlobalsAndEveryCabinet)
{
    TempFolder temp;
    put(temp.file("first.glo"), globalsFile({{1, 1}}));
    put(temp.file("a.cab"), cabinetFileFor(1));
    put(temp.file("b.cab"), cabinetFileFor(1));
    put(temp.file("second.glo"), globalsFile({{2, 2}}));
    zipWithTool(temp.get(), "", "twice.bbu", {"first.glo", "a.cab", "b.cab", "second.glo"});

    LowrigArchive read;
    ASSERT_TRUE(Lowrig::readBackupBundle(temp.file("twice.bbu"), read).ok);
    // Cabinets are appended as they come, even two for the same slot, so code using the archive
    // must be ready for repeats.
    EXPECT_EQ(slotsOf(read), (std::vector<int32_t>{1, 1}));
    ASSERT_NE(read.globals, nullptr);
    // The later globals replace the earlier ones as a whole: key 1 from the first file is gone,
    // not merged in.
    EXPECT_EQ(*read.globals, (GlobalsMap{{2, 2}}));
}

TEST(BackupBundle, DamagedCabinetEntryFailsTheWholeReadWithItsMessage)
{
    TempFolder temp;
    put(temp.file("Kerrow_Lowrig_0.cab"), cabinetFileFor(0));
    // The text breaks off right after the start of its data segment, so the cabinet reader runs
    // out of input there.
    put(temp.file("Kerrow_Lowrig_1.cab"),
        "# File Type: User Cabinet data, Index = 1\n\n# Data Segment 0 Start\n");
    zipWithTool(temp.get(), "", "damaged.bbu", {"Kerrow_Lowrig_0.cab", "Kerrow_Lowrig_1.cab"});

    LowrigArchive read;
    const Result result = Lowrig::readBackupBundle(temp.file("damaged.bbu"), read);
    EXPECT_STREQ(result.message, "Reached end of file inside segment");
    // Both cabinets are counted although the second failed to parse. After a failed read the
    // archive holds partial content, so check the result before using it.
    EXPECT_EQ(read.cabinets.size(), 2u) << "what was read so far stays";
}

TEST(BackupBundle, FilesThatAreNoBundlesFailAsNotAValidBackupFile)
{
    TempFolder temp;
    // A zip end record with all its counts at zero, 22 bytes long. It is a well-formed zip without
    // entries, and a bundle must have some.
    const char emptyZip[22] = {'P', 'K', 5, 6};
    put(temp.file("empty-zip.bbu"), juce::MemoryBlock(emptyZip, sizeof(emptyZip)));
    put(temp.file("zero.bbu"), juce::MemoryBlock());
    put(temp.file("text.bbu"), "# File Type: Globals data\n\n");
    // "missing.bbu" is not created above: a file that doesn't exist gets the same message as one
    // that is no zip.
    for (const char* name : {"empty-zip.bbu", "zero.bbu", "text.bbu", "missing.bbu"})
    {
        SCOPED_TRACE(name);
        LowrigArchive read;
        EXPECT_STREQ(Lowrig::readBackupBundle(temp.file(name), read).message, "Not a valid backup file");
    }
}

TEST(BackupBundle, EntryClaimingAHugeSizeIsRefusedBeforeReading)
{
    TempFolder temp;
    ASSERT_TRUE(Lowrig::writeBackupBundle(deviceBackup(), temp.file("b.bbu")).ok);
    juce::MemoryBlock bytes;
    ASSERT_TRUE(temp.file("b.bbu").loadFileAsData(bytes));
    auto* data = static_cast<uint8_t*>(bytes.getData());
    size_t central = 0;
    // Looks for the signature of the first central directory record. The bound keeps the four
    // compared bytes inside the block.
    while (central + 4 < bytes.getSize() && std::memcmp(data + central, "PK\1\2", 4) != 0)
        ++central;
    ASSERT_LT(central + 28, bytes.getSize());
    // Stored with the low byte first, these bytes read 0x7fffffff, a claim of almost 2 GiB for an
    // entry of ordinary size.
    std::memcpy(data + central + 24, "\xff\xff\xff\x7f", 4); // uncompressed size of the first entry
    put(temp.file("b.bbu"), bytes);

    LowrigArchive read;
    EXPECT_STREQ(Lowrig::readBackupBundle(temp.file("b.bbu"), read).message, "Not a valid backup file");
}

TEST(BackupBundle, DamagedZipsNeverCrashOrHang)
{
    TempFolder temp;
    put(temp.file("Backup/Kerrow_Lowrig_0.cab"), cabinetFileFor(0));
    put(temp.file("Backup/Kerrow_Tolvane_0.glo"), globalsFile(someGlobals()));
    zipWithTool(temp.get(), "-r", "good.bbu", {"Backup"});
    juce::MemoryBlock good;
    ASSERT_TRUE(temp.file("good.bbu").loadFileAsData(good));

    const juce::File damaged = temp.file("damaged.bbu");
    int failures = 0;
    testing::internal::CaptureStdout();
    // Cuts the bundle off at every 61st length, beginning with an empty file.
    for (size_t length = 0; length < good.getSize(); length += 61)
    {
        put(damaged, juce::MemoryBlock(good.getData(), length));
        LowrigArchive read;
        failures += Lowrig::readBackupBundle(damaged, read).ok ? 0 : 1;
    }
    // Changes one byte at a time, at every 7th offset. XOR with a value other than zero makes sure
    // the byte really differs.
    for (size_t offset = 0; offset < good.getSize(); offset += 7)
    {
        juce::MemoryBlock bytes = good;
        bytes[offset] = static_cast<char>(bytes[offset] ^ 0x5a);
        put(damaged, bytes);
        LowrigArchive read;
        failures += Lowrig::readBackupBundle(damaged, read).ok ? 0 : 1;
    }
    testing::internal::GetCapturedStdout();
    // A changed byte may sit in a field that doesn't matter to the reader, so single reads are
    // allowed to succeed. The point is that each one returns, and that at least some report a
    // failure.
    EXPECT_GT(failures, 0);
}

TEST(BackupBundle, FailedWriteLeavesTheExistingBundleUntouched)
{
    TempFolder temp;
    const juce::File target = temp.file("Backup.bbu");
    put(target, "previous backup");

    LowrigArchive tooMany = deviceBackup();
    // Keys 0 to 128 join the three from someGlobals(). Key 1 is in both, so the map ends up with
    // 131 entries and the globals writer refuses it.
    for (int32_t key = 0; key < 129; ++key)
        (*tooMany.globals)[key] = 0;
    EXPECT_STREQ(Lowrig::writeBackupBundle(tooMany, target).message, "Too many params");
    EXPECT_EQ(target.loadFileAsString(), "previous backup");

    const juce::File folderAsTarget = temp.file("Folder.bbu");
    // The file inside makes the target a folder that isn't empty, which must be neither replaced
    // nor cleared.
    put(folderAsTarget.getChildFile("keep.txt"), "keep");
    EXPECT_STREQ(Lowrig::writeBackupBundle(deviceBackup(), folderAsTarget).message,
                 "Failed to overwrite file");
    EXPECT_EQ(folderAsTarget.getChildFile("keep.txt").loadFileAsString(), "keep");

    // The writer doesn't create a missing parent folder; it fails as it does for a target it can't
    // replace.
    EXPECT_STREQ(Lowrig::writeBackupBundle(deviceBackup(), temp.file("missing/Backup.bbu")).message,
                 "Failed to overwrite file");
    EXPECT_EQ(temp.listing(), juce::StringArray("Backup.bbu", "Folder.bbu")) << "no temporary files are left";
}

TEST(BackupBundle, SuccessfulWriteReplacesTheExistingBundle)
{
    TempFolder temp;
    const juce::File target = temp.file("Backup.bbu");
    // The old file is larger than the new bundle, so the size check below shows that no tail of it
    // is left.
    put(target, juce::MemoryBlock(100000));
    ASSERT_TRUE(Lowrig::writeBackupBundle(firmwareBundle(), target).ok);
    LowrigArchive read;
    ASSERT_TRUE(Lowrig::readBackupBundle(target, read).ok);
    EXPECT_NE(read.firmwareImage, nullptr);
    EXPECT_LT(target.getSize(), 100000);
    EXPECT_EQ(temp.listing(), juce::StringArray("Backup.bbu"));
}

TEST(BackupBundle, WriteZipFileEmptiesTheEntryListInEveryCase)
{
    TempFolder temp;
    Lowrig::ArchiveEntryList entries;
    // addArchiveEntry() adds a named entry to the list and returns the stream its content is
    // written to.
    writeVersionText(FirmwareVersionInfo(), Lowrig::addArchiveEntry(entries, "ArchiveInfo.txt"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_STREQ(Lowrig::writeZipFile(entries, temp.file("missing/x.bbu")).message,
                 "Failed to overwrite file");
    // The list is emptied after a failure as well, so a second attempt has to add its entries
    // again, as the next lines do.
    EXPECT_TRUE(entries.empty());

    writeVersionText(FirmwareVersionInfo(), Lowrig::addArchiveEntry(entries, "ArchiveInfo.txt"));
    ASSERT_TRUE(Lowrig::writeZipFile(entries, temp.file("x.bbu")).ok);
    EXPECT_TRUE(entries.empty());
    LowrigArchive read;
    ASSERT_TRUE(Lowrig::readBackupBundle(temp.file("x.bbu"), read).ok);
    EXPECT_NE(read.versionInfo, nullptr);
}

// zipinfo is an independent reader of the entry times; the zip format keeps even seconds.
TEST(BackupBundle, EntryTimesReadBackAsWrittenByTheZipTools)
{
    // Seconds as given and the time zipinfo must print. Odd seconds go down to the even one
    // before: 31 becomes 30, 53 becomes 52 and 59 becomes 58.
    struct Case
    {
        int seconds;
        const char* expected;
    };
    for (const Case& c : {Case{0, "20260314.150900"}, Case{31, "20260314.150930"},
                          Case{53, "20260314.150952"}, Case{59, "20260314.150958"}})
    {
        TempFolder temp;
        Lowrig::ArchiveEntryList entries;
        writeVersionText(FirmwareVersionInfo(), Lowrig::addArchiveEntry(entries, "ArchiveInfo.txt"));
        // juce::Time counts months from zero, so 2 is March, the "03" in the expected text. The
        // last argument makes it local time, which matches the zone-free times of a zip.
        const juce::Time written(2026, 2, 14, 15, 9, c.seconds, 0, true);
        ASSERT_TRUE(Lowrig::writeZipFile(entries, temp.file("x.bbu"), written).ok);

        const juce::File listing = temp.file("listing.txt");
        const juce::String command =
            "zipinfo -T '" + temp.file("x.bbu").getFullPathName() + "' > '" + listing.getFullPathName() + "'";
        ASSERT_EQ(std::system(command.toRawUTF8()), 0) << command;
        EXPECT_TRUE(listing.loadFileAsString().contains(c.expected))
            << c.seconds << " s: " << listing.loadFileAsString();
    }
}
