/*
 * Pins down the byte layout of the blocks a device exchanges: globals, cabinet names and cabinet
 * samples, along with their checksum. Most tests write a block, compare its bytes with literal
 * ones and then read it back, so a mistake shared by writer and reader would still show. Output
 * buffers are often filled with 0xAA first, so that a byte the writer skips is noticed.
 */
#include "SimulatedDevice/DeviceBlocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Simulation;

TEST(DeviceBlocks, ChecksumMatchesKnownValues)
{
    const uint8_t abc[] = {'a', 'b', 'c'};
    // With a length of 0 no byte is read and the sum is 0.
    EXPECT_EQ(Blocks::checksum(abc, 0), 0);
    EXPECT_EQ(Blocks::checksum(abc, sizeof(abc)), 0x40AC);
}

TEST(DeviceBlocks, GlobalsBlockHoldsLittleEndianEntriesInKeyOrderThenUnusedOnes)
{
    std::vector<uint8_t> block(Blocks::globalsSize, 0xAA);
    ASSERT_TRUE(Blocks::writeGlobals({{5, 0x01020304u}, {3, 0x3F800000u}}, block.data()));
    // Key 3 comes first although 5 was listed first. An entry is a four-byte key and a four-byte
    // value, low byte first: 0x3F800000 becomes 00 00 80 3F.
    const std::vector<uint8_t> used{3, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 5, 0, 0, 0, 0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 16), used);
    for (size_t offset = 16; offset < block.size(); offset += 8)
        ASSERT_EQ(std::vector<uint8_t>(block.begin() + offset, block.begin() + offset + 8),
                  (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}))
            << offset;
}

TEST(DeviceBlocks, GlobalsOfMoreThan128EntriesAreNotWritten)
{
    GlobalsMap map;
    // Keys 0 to 128 make 129 entries, one more than fits.
    for (int32_t key = 0; key < 129; ++key)
        map[key] = 0;
    std::vector<uint8_t> block(Blocks::globalsSize, 0xAA);
    EXPECT_FALSE(Blocks::writeGlobals(map, block.data()));
    // A refused write must leave the buffer untouched, not partly filled.
    EXPECT_EQ(block, std::vector<uint8_t>(Blocks::globalsSize, 0xAA));
    map.erase(128);
    EXPECT_TRUE(Blocks::writeGlobals(map, block.data()));
    EXPECT_EQ(Blocks::readGlobals(block.data(), block.size()), map);
}

TEST(DeviceBlocks, GlobalsAreReadUpToTheFirstUnusedKeyAndALaterRepeatWins)
{
    // In order: 5 = 1, 3 = 2, 5 = 9, the unused key FFFFFFFF, then 7 = 7, which lies behind the
    // end and is ignored.
    const std::vector<uint8_t> block{5, 0, 0, 0, 1,    0,    0,    0,    3, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0,
                                     9, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 7, 0, 0, 0, 7, 0, 0, 0};
    EXPECT_EQ(Blocks::readGlobals(block.data(), block.size()), (GlobalsMap{{3, 2}, {5, 9}}));
    // A partial entry at the end is not read.
    EXPECT_EQ(Blocks::readGlobals(block.data(), 12), (GlobalsMap{{5, 1}}));
}

TEST(DeviceBlocks, ValueOfAKeyIsFoundInPlace)
{
    std::vector<uint8_t> block(Blocks::globalsSize);
    ASSERT_TRUE(Blocks::writeGlobals({{512, 1}, {513, 2}}, block.data()));
    // Key 513 is the second entry, at byte 8, and its value follows the four key bytes: 8 + 4 =
    // 12.
    EXPECT_EQ(Blocks::findGlobalsValue(block.data(), 513), block.data() + 12);
    EXPECT_EQ(Blocks::findGlobalsValue(block.data(), 514), nullptr);
    // As 32 bits, -1 is FFFFFFFF, the key of an unused entry, so a plain search would match the
    // filler.
    EXPECT_EQ(Blocks::findGlobalsValue(block.data(), -1), nullptr);
}

struct NameCase
{
    const char* label;
    size_t recordSize;
    size_t nameLength;
    // A record holds recordSize / 4 words and the last must stay zero: 1024 / 4 - 1 = 255 and 64 /
    // 4 - 1 = 15.
    size_t keptLength;
};

class DeviceNameRecord : public testing::TestWithParam<NameCase>
{
};

TEST_P(DeviceNameRecord, HoldsOneCharacterPerWordAndEndsWithAZeroWord)
{
    const NameCase c = GetParam();
    std::string name;
    for (size_t i = 0; i < c.nameLength; ++i)
        name.push_back(static_cast<char>('A' + i % 26));
    std::vector<uint8_t> record(c.recordSize, 0xAA);
    Blocks::writeName(name, record.data(), record.size());
    for (size_t i = 0; i < c.recordSize; ++i)
    {
        // Characters sit at bytes 0, 4, 8 and so on; the other bytes of a word and the words after
        // the name must be zero.
        const bool character = i % 4 == 0 && i / 4 < c.keptLength;
        ASSERT_EQ(record[i], character ? static_cast<uint8_t>(name[i / 4]) : 0) << i;
    }
    EXPECT_EQ(Blocks::readName(record.data(), record.size()), name.substr(0, c.keptLength));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, DeviceNameRecord,
    testing::Values(NameCase{"LongEmpty", 1024, 0, 0}, NameCase{"LongShortName", 1024, 9, 9},
                    NameCase{"LongCut", 1024, 300, 255}, NameCase{"ShortExact", 64, 15, 15},
                    NameCase{"ShortCut", 64, 300, 15}),
    [](const testing::TestParamInfo<NameCase>& named) { return std::string(named.param.label); });

TEST(DeviceBlocks, SamplesAreLittleEndianFloats)
{
    CabinetSamples samples{};
    samples[0] = 1.0f;
    samples[1023] = -2.0f;
    std::vector<uint8_t> block(Blocks::samplesSize, 0xAA);
    Blocks::writeSamples(samples, block.data());
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 8),
              (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0}));
    // The last sample, -2.0f, is 0xC0000000, so its C0 is the final byte of the block.
    EXPECT_EQ(std::vector<uint8_t>(block.end() - 4, block.end()),
              (std::vector<uint8_t>{0x00, 0x00, 0x00, 0xC0}));
    EXPECT_EQ(Blocks::readSamples(block.data()), samples);
}
