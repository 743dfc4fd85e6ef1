/*
 * Checks how ResourceFile finds entries and how it copes with damage, using files built in memory.
 * A typical test builds a well-formed file, sometimes overwrites one 32-bit field, then calls
 * loadIndex before it looks anything up. Names are checked while the index loads, whereas a bad
 * data range shows up only when that resource is read.
 */
#include "ResourceFileFixtures.h"

#include <gtest/gtest.h>

namespace
{
std::vector<uint8_t> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}
} // namespace

TEST(ResourceFile, IndexesEveryEntryAndReadsItsBytes)
{
    auto file = buildResourceFile({{"a.png", bytesOf("alpha")}, {"b.png", bytesOf("bravo!")}});
    ResourceFile resources(readerOf(file));
    ASSERT_TRUE(resources.loadIndex());
    EXPECT_EQ(resources.size(), 2u);

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(resources.readResource("b.png", bytes));
    EXPECT_EQ(bytes, bytesOf("bravo!"));
}

TEST(ResourceFile, FileWithNoEntriesLoads)
{
    auto file = buildResourceFile({});
    ResourceFile resources(readerOf(file));
    EXPECT_TRUE(resources.loadIndex());
    EXPECT_EQ(resources.size(), 0u);
}

// Both entries are well formed and share one name, so the lookup must give the later one's bytes.
TEST(ResourceFile, LastEntryWithTheSameNameWins)
{
    auto file =
        buildResourceFile({{"Background.png", bytesOf("first")}, {"Background.png", bytesOf("second")}});
    ResourceFile resources(readerOf(file));
    ASSERT_TRUE(resources.loadIndex());

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(resources.readResource("Background.png", bytes));
    EXPECT_EQ(bytes, bytesOf("second"));
}

TEST(ResourceFile, NamesMatchExactlyIncludingCase)
{
    auto file = buildResourceFile({{"background.png", bytesOf("data")}});
    ResourceFile resources(readerOf(file));
    ASSERT_TRUE(resources.loadIndex());

    // The buffer starts with known bytes so that a failed lookup which cleared or resized it would
    // be noticed.
    std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_FALSE(resources.readResource("Background.png", bytes));
    EXPECT_FALSE(resources.readResource("background.pn", bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3})) << "a missing name leaves the buffer alone";
}

TEST(ResourceFile, IndexAndNamesMayLieAnywhereInTheFile)
{
    // Data first, then the name, then the index at the end.
    auto file = std::make_shared<MemoryResourceFile>();
    // Bytes 0 to 7 are the header, 8 to 10 the data, 11 the name, and the index fills 12 to 27.
    file->bytes = {0, 0, 0, 0, 0, 0, 0, 0, 'x', 'y', 'z', 'N'};
    file->bytes.resize(12 + 16);
    putLittleEndian32(file->bytes, 0, 12);
    putLittleEndian32(file->bytes, 4, 1);
    // The entry's four fields: name at 11 with length 1, data at 8 with length 3.
    putLittleEndian32(file->bytes, 12, 11);
    putLittleEndian32(file->bytes, 16, 1);
    putLittleEndian32(file->bytes, 20, 8);
    putLittleEndian32(file->bytes, 24, 3);

    ResourceFile resources(readerOf(file));
    ASSERT_TRUE(resources.loadIndex());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(resources.readResource("N", bytes));
    EXPECT_EQ(bytes, bytesOf("xyz"));
}

TEST(ResourceFile, DamagedFilesFailToLoad)
{
    struct Case
    {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    // The undamaged file has 48 bytes: 8 of header, 32 of index and 8 of names and data. Three
    // entries would need an index up to byte 56. The second entry starts at 8 + 16 = 24, so its
    // name length is at 28; its name lies at 44, and 44 + 0xffffffff would wrap to 43 in 32-bit
    // arithmetic.
    const Case cases[] = {
        {"index offset past the end", 0, 100000},
        {"more entries than the file holds", 4, 3},
        {"an entry count of four billion", 4, 0xffffffff},
        {"a name past the end", 8 + 16, 0xfffffff0},
        {"a name longer than the file", 8 + 20, 0xffffffff},
    };
    for (const auto& c : cases)
    {
        auto file = buildResourceFile({{"one", bytesOf("1")}, {"two", bytesOf("2")}});
        putLittleEndian32(file->bytes, c.offset, c.value);
        ResourceFile resources(readerOf(file));
        EXPECT_FALSE(resources.loadIndex()) << c.what;
    }
}

TEST(ResourceFile, FileShorterThanTheHeaderFailsToLoad)
{
    auto file = std::make_shared<MemoryResourceFile>();
    // Seven bytes, one short of the header, although the index offset itself is complete.
    file->bytes = {8, 0, 0, 0, 0, 0, 0};
    ResourceFile resources(readerOf(file));
    EXPECT_FALSE(resources.loadIndex());
}

TEST(ResourceFile, EntriesBeforeAnUnreadableNameStayIndexed)
{
    auto file = buildResourceFile({{"one", bytesOf("1")}, {"two", bytesOf("2")}});
    // Moves the second entry's name out of reach. The load reports failure, yet the entry indexed
    // before it stays available.
    putLittleEndian32(file->bytes, 8 + 16, 0xfffffff0);
    ResourceFile resources(readerOf(file));
    EXPECT_FALSE(resources.loadIndex());
    EXPECT_TRUE(resources.contains("one"));
    EXPECT_FALSE(resources.contains("two"));
}

TEST(ResourceFile, UnreadableDataFailsTheRead)
{
    auto file = buildResourceFile({{"one", bytesOf("1")}});
    // Byte 20 holds the data length of the first entry. The name is still readable, so the index
    // loads and the failure comes with the read.
    putLittleEndian32(file->bytes, 8 + 12, 5000);
    ResourceFile resources(readerOf(file));
    ASSERT_TRUE(resources.loadIndex());
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(resources.readResource("one", bytes));
}

TEST(ResourceFile, ReloadingTheIndexForgetsEarlierEntries)
{
    auto file = buildResourceFile({{"one", bytesOf("1")}});
    ResourceFile resources(readerOf(file));
    ASSERT_TRUE(resources.loadIndex());
    // The reader shares this file, so the same ResourceFile now sees a header cut to four bytes.
    // The failed reload must leave nothing from the first load behind.
    file->bytes.resize(4);
    EXPECT_FALSE(resources.loadIndex());
    EXPECT_EQ(resources.size(), 0u);
}
