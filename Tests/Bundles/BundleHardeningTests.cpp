/*
 * Feeds the bundle reader zips that are malformed, oversized or contradictory and checks that each
 * is refused with its own message, next to similar input that must still read. Most inputs are
 * packed by the zip command from files written here; some are then loaded as bytes and patched
 * with find(), get32() and put32() before readMessage() hands them to the reader from memory. A
 * few ready-made bundles come from the test data folder. An empty message stands for a successful
 * read throughout.
 */
#include "Bundles/BackupArchive.h"
#include "Bundles/IOUtils.h"
#include "DataFiles/TolvaneDataFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// Crafted and damaged bundles: made with zip(1) and, where no tool writes the fault, patched at
// the documented offsets of the zip format (central directory record: 16 CRC-32, 20 compressed
// size, 24 uncompressed size, 42 local header offset; local header: 14 CRC-32, 18 and 22 the
// sizes).

using namespace Tolvane;
using namespace Tolvane::TolvaneData;

namespace
{
// Without the environment variable the path is relative, so the tests must then run from the
// folder that contains Tests/Data.
std::string dataFolder()
{
    const char* data = std::getenv("LOWRIG_TEST_DATA");
    return std::string(data != nullptr ? data : "Tests/Data");
}

// Writes bytes to a file named by raw bytes (which need not be UTF-8).
void putRaw(const std::string& path, const std::string& bytes)
{
    // The path goes to the system byte for byte. A juce::File would need the name as a string
    // first, which the malformed names can't give.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

// Runs zip(1) in folder; names are passed as raw bytes, quoted for the shell.
void zipRaw(const juce::File& folder, const std::string& options, const std::string& zipName,
            const std::vector<std::string>& names)
{
    // The names sit between single quotes, so they may hold any bytes the shell passes on except a
    // single quote.
    std::string command =
        "cd '" + folder.getFullPathName().toStdString() + "' && zip -q -X " + options + " '" + zipName + "'";
    for (const auto& name : names)
        command += " '" + name + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Gives a valid cabinet file with default samples. The writer also accepts slots such as -1 and
// 65535, which lets the slot test build files that the bundle reader must refuse.
std::string cabinetText(int32_t slot)
{
    VectorOutputStream out;
    Cabinet cabinet;
    cabinet.name = "Slot " + std::to_string(slot);
    EXPECT_TRUE(writeCabinetFile(cabinet, slot, out).ok);
    return std::string(out.getBytes().begin(), out.getBytes().end());
}

// Written out by hand, so the tests that patch it know which character stands at which offset.
const std::string globalsText =
    "# File Type: Globals data\n\n# Data Segment 0 Start\n0x00000007\n0x3f800000\n"
    "0xffffffff\n0x00000000\n# Data Segment 0 End\n\n";

std::vector<uint8_t> load(const juce::File& file)
{
    juce::MemoryBlock block;
    EXPECT_TRUE(file.loadFileAsData(block));
    const auto* bytes = static_cast<const uint8_t*>(block.getData());
    return std::vector<uint8_t>(bytes, bytes + block.getSize());
}

// Returns the offset of a four-byte signature, searching from a given place so that a second
// record can be found after the first. If there is none, the test is marked as failed and the size
// is returned, which is no valid offset to patch.
size_t find(const std::vector<uint8_t>& bytes, const char* signature, size_t from = 0)
{
    for (size_t i = from; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], signature, 4) == 0)
            return i;
    ADD_FAILURE() << "no signature";
    return bytes.size();
}

// Zip fields are stored with the low byte first: 0x0102 becomes 02 01 00 00. The caller must make
// sure that four bytes exist at the offset.
void put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t get32(const std::vector<uint8_t>& bytes, size_t offset)
{
    // The top byte is widened to unsigned before the shift, because a shift by 24 could reach the
    // sign bit of an int. The other three fit without it.
    return bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) |
           (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

// Turns the result into a string that is empty on success, so one comparison covers both outcomes.
// The archive is handed in for tests that also look at what was read.
std::string readMessage(const std::vector<uint8_t>& bytes, LowrigArchive& archive)
{
    const Result result = Lowrig::readBackupBundle(bytes.data(), bytes.size(), archive);
    return result.ok ? "" : result.message;
}

std::string readMessage(const std::vector<uint8_t>& bytes)
{
    LowrigArchive archive;
    return readMessage(bytes, archive);
}

const char* const centralRecord = "PK\1\2";
const char* const localHeader = "PK\3\4";
} // namespace

// Each input that broke the reader now fails at once with a clear message.
TEST(BundleHardening, FuzzFindingsFailQuicklyWithAClearMessage)
{
    // Saved inputs with the message each must give. The overlapping bundle is stopped by the size
    // limit, not by the overlap message tested further down.
    const std::pair<const char*, const char*> findings[] = {
        {"bundle-hang-short-stored-entry-version.bbu", "Not a valid backup file"},
        {"bundle-hang-short-stored-entry-cab.bbu", "Not a valid backup file"},
        {"bundle-hang-short-stored-entry-glo.bbu", "Not a valid backup file"},
        {"bundle-hang-fuzzer.bbu", "Not a valid backup file"},
        {"bundle-invalid-utf8-name.bbu", "Invalid entry name in backup file"},
        {"bundle-overlap-10.bbu", "Backup file expands beyond its size limit"},
    };
    for (const auto& [name, message] : findings)
    {
        SCOPED_TRACE(name);
        LowrigArchive archive;
        const Result result =
            Lowrig::readBackupBundle(juce::File(dataFolder() + "/Bundles/" + name), archive);
        EXPECT_STREQ(result.message, message);
    }
}

// The stream of a short entry gives nothing without reporting its end; reading it through the
// adapter ends, where it used to loop forever.
TEST(BundleHardening, ShortEntryStreamEndsTheTextReaders)
{
    // Opens the zip directly, because readBackupBundle() refuses this file before a text reader
    // sees it. That leaves the adapter to be tested by itself.
    juce::ZipFile zip(juce::File(dataFolder() + "/Bundles/bundle-hang-short-stored-entry-version.bbu"));
    ASSERT_EQ(zip.getNumEntries(), 1);
    std::unique_ptr<juce::InputStream> entry(zip.createStreamForEntry(0));
    ASSERT_NE(entry, nullptr);
    Lowrig::InStreamWrapper stream(*entry);
    FirmwareVersionInfo info;
    // Success is right at this level: the text reader takes the end of the stream as the end of
    // its text. Refusing the short entry is up to the bundle reader.
    EXPECT_TRUE(readVersionText(stream, info).ok);
    EXPECT_TRUE(stream.isExhausted());
}

TEST(BundleHardening, EntryNamesAreCheckedAsBytesBeforeAnyStringIsMadeOfThem)
{
    struct NameCase
    {
        const char* description;
        std::string name;
        const char* message;
    };
    // Two kinds of names are refused: bytes that aren't valid UTF-8, and valid characters that are
    // controls, such as escape (1B) or U+009B (C2 9B). In the overlong case C0 AF spells '/' in
    // two bytes where one is due, and E2 82 lacks its third byte. The last name has characters of
    // two, three and four bytes and must pass.
    const NameCase cases[] = {
        {"bytes 0xFF", "\xff\xff\xff.cab", "Invalid entry name in backup file"},
        {"overlong form of '/'", "a\xc0\xaf.cab", "Invalid entry name in backup file"},
        {"a surrogate", "\xed\xa0\x80.cab", "Invalid entry name in backup file"},
        {"a sequence cut short", "x\xe2\x82.cab", "Invalid entry name in backup file"},
        {"an escape sequence", "\x1b[2J.cab", "Invalid entry name in backup file"},
        {"C1 control character", "\xc2\x9b.cab", "Invalid entry name in backup file"},
        {"well-formed UTF-8", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb8.cab", ""},
    };
    for (const NameCase& c : cases)
    {
        SCOPED_TRACE(c.description);
        TempFolder temp;
        const std::string folder = temp.get().getFullPathName().toStdString();
        putRaw(folder + "/" + c.name, cabinetText(1));
        zipRaw(temp.get(), "-0", "names.bbu", {c.name});
        LowrigArchive archive;
        EXPECT_EQ(readMessage(load(temp.file("names.bbu")), archive), c.message);
        // A refused name must leave the archive empty, so the check comes before the entry's
        // content is stored.
        EXPECT_EQ(archive.cabinets.size(), c.message[0] == '\0' ? 1u : 0u);
    }
}

TEST(BundleHardening, NameOfMoreThan1024BytesIsRefused)
{
    TempFolder temp;
    std::string path;
    // Six folder names of 200 letters with a slash each make 1206 bytes, and the file name's 19
    // bring the entry name to 1225. The length is spread over folders because file systems limit a
    // single name.
    for (int level = 0; level < 6; ++level)
    {
        path += std::string(200, static_cast<char>('a' + level));
        temp.file(path).createDirectory();
        path += "/";
    }
    putRaw(temp.get().getFullPathName().toStdString() + "/" + path + "Kerrow_Lowrig_0.cab", cabinetText(0));
    // -D leaves out entries for the folders themselves, so the long cabinet path is the one entry
    // in the zip.
    zipRaw(temp.get(), "-0 -r -D", "long.bbu", {path.substr(0, 200)});
    EXPECT_EQ(readMessage(load(temp.file("long.bbu"))), "Invalid entry name in backup file");
}

TEST(BundleHardening, DirectoryRecordsSharingBytesAreRefused)
{
    TempFolder temp;
    putRaw(temp.get().getFullPathName().toStdString() + "/a.cab", cabinetText(0));
    putRaw(temp.get().getFullPathName().toStdString() + "/b.cab", cabinetText(1));
    zipRaw(temp.get(), "-0", "two.bbu", {"a.cab", "b.cab"});
    std::vector<uint8_t> bytes = load(temp.file("two.bbu"));
    // The unpatched zip must read, so that the refusals below can be put down to the changed
    // offset alone.
    ASSERT_EQ(readMessage(bytes), "");

    // The second record names the first entry's local header, as a zip bomb's records do.
    const size_t first = find(bytes, centralRecord);
    const size_t second = find(bytes, centralRecord, first + 4);
    put32(bytes, second + 42, get32(bytes, first + 42));
    EXPECT_EQ(readMessage(bytes), "Overlapping entries in backup file");
    // ... or a header inside the first entry's data.
    put32(bytes, second + 42, get32(bytes, first + 42) + 100);
    // The first header and its name take 30 + 5 bytes, so offset 100 falls 65 bytes into the
    // cabinet text. No local header signature stands there, and the record is refused as malformed
    // rather than as overlapping.
    EXPECT_EQ(readMessage(bytes), "Not a valid backup file");
}

// The limits bound the whole bundle: 4 MiB per entry, 8 MiB in all.
TEST(BundleHardening, BundlesThatExpandTooFarAreRefusedBeforeInflating)
{
    // A set of entry sizes in bytes and the message expected for the bundle made of them.
    struct SizeCase
    {
        const char* description;
        std::vector<size_t> sizes;
        const char* message;
    };
    // 5 MiB breaks the limit for one entry. Three entries of 3 MiB each stay under it but add up
    // to 9 MiB, over the total. Two come to 6 MiB and pass both limits.
    const SizeCase cases[] = {
        {"one entry of 5 MiB", {5u << 20}, "Backup file expands beyond its size limit"},
        {"three entries of 3 MiB",
         {3u << 20, 3u << 20, 3u << 20},
         "Backup file expands beyond its size limit"},
        {"two entries of 3 MiB", {3u << 20, 3u << 20}, ""},
    };
    for (const SizeCase& c : cases)
    {
        SCOPED_TRACE(c.description);
        TempFolder temp;
        std::vector<std::string> names;
        for (size_t i = 0; i < c.sizes.size(); ++i)
        {
            names.push_back("notes" + std::to_string(i) + ".txt");
            putRaw(temp.get().getFullPathName().toStdString() + "/" + names.back(),
                   std::string(c.sizes[i], ' '));
        }
        zipRaw(temp.get(), "-9", "big.bbu", names);
        // Entries named .txt other than the version text are logged as unrecognised when a bundle
        // is read, and the capture keeps that out of the test output.
        testing::internal::CaptureStdout();
        EXPECT_EQ(readMessage(load(temp.file("big.bbu"))), c.message);
        testing::internal::GetCapturedStdout();
    }
}

TEST(BundleHardening, EntryWhoseBytesAreShortOrFailTheirChecksumIsDamaged)
{
    TempFolder temp;
    putRaw(temp.get().getFullPathName().toStdString() + "/Kerrow_Tolvane_0.glo", globalsText);
    zipRaw(temp.get(), "-0", "stored.bbu", {"Kerrow_Tolvane_0.glo"});
    zipRaw(temp.get(), "-9", "deflated.bbu", {"Kerrow_Tolvane_0.glo"});
    for (const char* name : {"stored.bbu", "deflated.bbu"})
    {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> good = load(temp.file(name));
        ASSERT_EQ(readMessage(good), "");
        const size_t central = find(good, centralRecord);
        const size_t local = find(good, localHeader);

        // A CRC-32 that does not match the entry's bytes.
        std::vector<uint8_t> wrongChecksum = good;
        // Flips the lowest bit of the checksum in the central directory; the copy in the local
        // header keeps its true value.
        put32(wrongChecksum, central + 16, get32(good, central + 16) ^ 1u);
        EXPECT_EQ(readMessage(wrongChecksum), "Damaged entry in backup file");
        // A byte of the entry's data changed (in the text of a stored entry, in the deflated
        // stream of the other).
        std::vector<uint8_t> changedByte = good;
        // The entry's data starts after the 30-byte local header and the 20-byte name, so byte 12
        // of the data is at local + 62. In the stored entry that is the space after "Type:", which
        // becomes '!'.
        changedByte[local + 30 + std::strlen("Kerrow_Tolvane_0.glo") + 12] ^= 0x01;
        EXPECT_EQ(readMessage(changedByte), "Damaged entry in backup file");
    }
    // A deflated entry claiming more bytes than its stream inflates to.
    std::vector<uint8_t> longer = load(temp.file("deflated.bbu"));
    const size_t central = find(longer, centralRecord);
    const size_t local = find(longer, localHeader);
    // The size is raised by 100 in both headers so that they still agree. What gives the entry
    // away is that its stream inflates to fewer bytes than claimed.
    put32(longer, central + 24, get32(longer, central + 24) + 100);
    put32(longer, local + 22, get32(longer, local + 22) + 100);
    EXPECT_EQ(readMessage(longer), "Damaged entry in backup file");
}

TEST(BundleHardening, CabinetSlotsOutsideTheDeviceAreRefused)
{
    // The valid slots are 0 to 2. The file name says 0 in each case, so it is the index inside the
    // cabinet file that gets checked.
    const std::pair<int32_t, const char*> slots[] = {{0, ""},
                                                     {2, ""},
                                                     {3, "Cabinet slot out of range in backup file"},
                                                     {65535, "Cabinet slot out of range in backup file"},
                                                     {-1, "Cabinet slot out of range in backup file"}};
    for (const auto& [slot, message] : slots)
    {
        SCOPED_TRACE(slot);
        TempFolder temp;
        putRaw(temp.get().getFullPathName().toStdString() + "/Kerrow_Lowrig_0.cab", cabinetText(slot));
        zipRaw(temp.get(), "-9", "slot.bbu", {"Kerrow_Lowrig_0.cab"});
        LowrigArchive archive;
        EXPECT_EQ(readMessage(load(temp.file("slot.bbu")), archive), message);
        if (message[0] == '\0')
        {
            ASSERT_EQ(archive.cabinets.size(), 1u);
            EXPECT_EQ(archive.cabinets[0].slot, slot);
        }
    }
}

// juce::ZipFile takes the last end record it finds: one inside the comment would make it read
// another directory than the one checked.
TEST(BundleHardening, ZipCommentsAreReadUnlessTheyHoldAnEndRecord)
{
    TempFolder temp;
    putRaw(temp.get().getFullPathName().toStdString() + "/Kerrow_Tolvane_0.glo", globalsText);
    putRaw(temp.get().getFullPathName().toStdString() + "/plain.txt", "Backup of Tuesday\n");
    // The length of 4 takes exactly the signature of an end record, and the text after it keeps
    // the comment from being the bare signature.
    putRaw(temp.get().getFullPathName().toStdString() + "/record.txt", std::string("PK\5\6", 4) + "x\n");
    const std::string folder = temp.get().getFullPathName().toStdString();
    for (const char* comment : {"plain.txt", "record.txt"})
    {
        // With -z the tool reads the archive comment from its standard input, hence the redirected
        // file. Each zip is named after its comment file, for example plain.txt.bbu.
        const std::string command = "cd '" + folder + "' && zip -q -X -z '" + comment +
                                    ".bbu' Kerrow_Tolvane_0.glo < '" + comment + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    LowrigArchive archive;
    EXPECT_EQ(readMessage(load(temp.file("plain.txt.bbu")), archive), "");
    EXPECT_NE(archive.globals, nullptr);
    // The directory and its entry are the same as in the bundle that read well; the signature in
    // the comment is enough for a refusal.
    EXPECT_EQ(readMessage(load(temp.file("record.txt.bbu"))), "Not a valid backup file");
}

TEST(BundleHardening, EncryptedEntriesAreRefused)
{
    TempFolder temp;
    putRaw(temp.get().getFullPathName().toStdString() + "/Kerrow_Tolvane_0.glo", globalsText);
    // -P encrypts the entry with a password. The reader has no way to be given one, so the bundle
    // must fail as a whole.
    zipRaw(temp.get(), "-P secret", "locked.bbu", {"Kerrow_Tolvane_0.glo"});
    EXPECT_EQ(readMessage(load(temp.file("locked.bbu"))), "Not a valid backup file");
}
