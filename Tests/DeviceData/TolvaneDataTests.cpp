/*
 * Checks the byte layouts that pass between the host's data types and the device: the globals
 * block, cabinet names and samples, the firmware version record, and the checksums and header of a
 * firmware image. Most encoding tests fill the target with 0xAA first, so that bytes the encoder
 * fails to write show up. Decoding tests start from hand-built blocks or from a block just
 * encoded, and some preset the output to see whether it is replaced or kept. The archive test
 * covers copying, where optional parts held by pointer must be duplicated and not shared.
 */
#include "DeviceData/ByteOrder.h"
#include "DeviceData/TolvaneData.h"
#include "SimulatedDevice/DeviceFirmwareFormat.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace Tolvane;
using namespace Tolvane::TolvaneData;

namespace
{
// Builds a raw block of 8-byte entries, a little-endian key followed by its value, in the order
// given and with duplicates kept. The entries must fit into globalsBlockSize. Unused entries stay
// zero, which reads as key 0 and not as an empty entry, so a caller that wants the list to end
// must add a key of -1 itself.
std::vector<uint8_t> globalsBlockOf(const std::vector<std::pair<int32_t, uint32_t>>& entries)
{
    std::vector<uint8_t> block(globalsBlockSize, 0);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        writeUInt32LE(block.data() + 8 * i, static_cast<uint32_t>(entries[i].first));
        writeUInt32LE(block.data() + 8 * i + 4, entries[i].second);
    }
    return block;
}
} // namespace

TEST(GlobalsEncoding, EmptyMapEncodesAsAllEmptyEntries)
{
    std::vector<uint8_t> block(globalsBlockSize, 0xAA);
    ASSERT_TRUE(encodeGlobals({}, block.data()).ok);
    for (size_t i = 0; i < globalsEntryCount; ++i)
    {
        // An empty entry has key -1, that is 0xFFFFFFFF, and value 0.
        EXPECT_EQ(readUInt32LE(block.data() + 8 * i), 0xFFFFFFFFu);
        EXPECT_EQ(readUInt32LE(block.data() + 8 * i + 4), 0u);
    }
}

TEST(GlobalsEncoding, MapOf128EntriesFillsEveryEntryInKeyOrder)
{
    GlobalsMap map;
    // The keys run from 63 down to -64 and are inserted in falling order, so an encoder that kept
    // insertion order would fail. The negative keys also show that the order is signed: -64 comes
    // first, not 0.
    for (int32_t key = 127; key >= 0; --key)
        map[key - 64] = static_cast<uint32_t>(key);
    std::vector<uint8_t> block(globalsBlockSize, 0);
    ASSERT_TRUE(encodeGlobals(map, block.data()).ok);
    for (size_t i = 0; i < globalsEntryCount; ++i)
        EXPECT_EQ(static_cast<int32_t>(readUInt32LE(block.data() + 8 * i)), static_cast<int32_t>(i) - 64);
}

TEST(GlobalsEncoding, MapOf129EntriesFailsAndWritesNothing)
{
    GlobalsMap map;
    // One entry more than the block can hold.
    for (int32_t key = 0; key < 129; ++key)
        map[key] = 1;
    std::vector<uint8_t> block(globalsBlockSize, 0xAA);
    const Result result = encodeGlobals(map, block.data());
    EXPECT_FALSE(result.ok);
    EXPECT_STREQ(result.message, "Too many params");
    // The size must be checked before the first write, or part of the block would already be
    // overwritten.
    EXPECT_EQ(block, std::vector<uint8_t>(globalsBlockSize, 0xAA));
}

TEST(GlobalsDecoding, RepeatedKeyKeepsItsLastValueAndReencodesInKeyOrder)
{
    // Key 5 appears twice, and its later value 9 wins. The key -1 ends the list before the
    // zero-filled rest of the block.
    const auto block = globalsBlockOf({{5, 1}, {3, 2}, {5, 9}, {-1, 0}});
    // The entry for 77 must be gone afterwards: decoding replaces the map's contents and does not
    // merge into them.
    GlobalsMap map{{77, 77}};
    ASSERT_TRUE(decodeGlobals(block.data(), block.size(), map).ok);
    EXPECT_EQ(map, (GlobalsMap{{3, 2}, {5, 9}}));
    std::vector<uint8_t> encoded(globalsBlockSize);
    ASSERT_TRUE(encodeGlobals(map, encoded.data()).ok);
    EXPECT_EQ(readUInt32LE(encoded.data()), 3u);
}

TEST(GlobalsDecoding, StopsAtTheFirstEmptyKey)
{
    const auto block = globalsBlockOf({{1, 10}, {-1, 0}, {2, 20}});
    GlobalsMap map;
    decodeGlobals(block.data(), block.size(), map);
    EXPECT_EQ(map, (GlobalsMap{{1, 10}}));
}

TEST(GlobalsDecoding, ShortBlockYieldsOnlyItsWholeEntries)
{
    const auto block = globalsBlockOf({{1, 10}, {2, 20}});
    GlobalsMap map;
    // 15 bytes hold one whole entry of 8 bytes and 7 bytes of the second, which is dropped.
    decodeGlobals(block.data(), 15, map);
    EXPECT_EQ(map, (GlobalsMap{{1, 10}}));
}

// A name form with the size of its record in bytes and the greatest number of name bytes it can
// hold.
struct NameCase
{
    CabinetNameForm form;
    size_t recordSize;
    size_t limit;
};

// Also used as the suffix of the test names, so the results must differ and contain only letters,
// digits or underscores.
std::string formName(const NameCase& c)
{
    return c.form == CabinetNameForm::Long ? "Long" : "Short";
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NameCase; without it, a failure would show the parameter as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << formName(c) << " form, " << c.recordSize << " bytes";
}

class CabinetNameForms : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(CabinetNameForms, LongNameIsCutToTheFormsLimitAndDecodesBack)
{
    const NameCase c = GetParam();
    const std::string name(300, 'x');
    std::vector<uint8_t> record(c.recordSize, 0xAA);
    ASSERT_TRUE(encodeCabinetName(name, c.form, record.data()).ok);
    // Each byte of the name takes four bytes of the record, with the value in the first and zeros
    // in the other three. The short record of 64 bytes has 16 such places but a limit of 15, so
    // the last place stays zero.
    for (size_t i = 0; i < c.recordSize; ++i)
        EXPECT_EQ(record[i], (i % 4 == 0 && i / 4 < c.limit) ? 'x' : 0) << i;
    std::string decoded;
    ASSERT_TRUE(decodeCabinetName(record.data(), c.form, decoded).ok);
    EXPECT_EQ(decoded, std::string(c.limit, 'x'));
}

TEST_P(CabinetNameForms, EmptyNameIsAnAllZeroRecord)
{
    const NameCase c = GetParam();
    std::vector<uint8_t> record(c.recordSize, 0xAA);
    encodeCabinetName("", c.form, record.data());
    EXPECT_EQ(record, std::vector<uint8_t>(c.recordSize, 0));
    std::string decoded = "old";
    // The preset "old" shows that an empty name clears the output.
    decodeCabinetName(record.data(), c.form, decoded);
    EXPECT_EQ(decoded, "");
}

TEST_P(CabinetNameForms, ShortNameRoundTrips)
{
    const NameCase c = GetParam();
    std::vector<uint8_t> record(c.recordSize);
    encodeCabinetName("Fridge 8x10", c.form, record.data());
    EXPECT_EQ(record[0], 'F');
    EXPECT_EQ(record[4], 'r');
    std::string decoded;
    decodeCabinetName(record.data(), c.form, decoded);
    EXPECT_EQ(decoded, "Fridge 8x10");
}

TEST_P(CabinetNameForms, ANameThatIsNotUTF8DecodesWithAReplacementCharacterForEachBadSequence)
{
    const NameCase c = GetParam();
    // "Bass", then 0xFF (no character starts with it) and 0xE0 0x80 (an overlong start).
    const uint8_t bytes[] = {'B', 'a', 's', 's', 0xFF, 0xE0, 0x80, '!'};
    // The record starts as zeros, so the place after the eighth byte ends the name.
    std::vector<uint8_t> record(c.recordSize);
    for (size_t i = 0; i < sizeof(bytes); ++i)
        record[4 * i] = bytes[i];
    std::string decoded;
    // Whatever decoding prints is captured and discarded; only the decoded text is judged.
    testing::internal::CaptureStdout();
    decodeCabinetName(record.data(), c.form, decoded);
    testing::internal::GetCapturedStdout();
    // The three bad bytes give three replacement characters (U+FFFD, in UTF-8 EF BF BD), and the
    // good text around them survives.
    EXPECT_EQ(decoded, "Bass\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD!");
}

TEST_P(CabinetNameForms, ANameLongerThanTheLimitIsCutBeforeTheCharacterThatCrossesIt)
{
    const NameCase c = GetParam();
    // Each "\xE2\x82\xAC" (U+20AC) takes three of the record's characters.
    std::string name(c.limit - 1, 'x');
    // In the short form this makes 14 + 3 = 17 bytes against a limit of 15. A cut at 15 would
    // leave one stray byte of the character, so the whole character goes and 14 remain.
    name += "\xE2\x82\xAC";
    std::vector<uint8_t> record(c.recordSize);
    encodeCabinetName(name, c.form, record.data());
    std::string decoded;
    decodeCabinetName(record.data(), c.form, decoded);
    EXPECT_EQ(decoded, std::string(c.limit - 1, 'x'));
    // The opposite case: 12 + 3 = 15 bytes fill the short form exactly, so the character stays and
    // only the "y" after it is cut.
    const std::string fits = std::string(c.limit - 3, 'x') + "\xE2\x82\xAC";
    encodeCabinetName(fits + "y", c.form, record.data());
    decodeCabinetName(record.data(), c.form, decoded);
    EXPECT_EQ(decoded, fits);
}

// Runs each TEST_P above once per form. Both limits are one less than the places in the record:
// 1024 / 4 - 1 = 255 and 64 / 4 - 1 = 15.
INSTANTIATE_TEST_SUITE_P(BothForms, CabinetNameForms,
                         ::testing::Values(NameCase{CabinetNameForm::Long, 1024, 255},
                                           NameCase{CabinetNameForm::Short, 64, 15}),
                         [](const ::testing::TestParamInfo<NameCase>& param)
                         { return formName(param.param); });

TEST(CabinetNameForm, OnlyDeviceType2UsesTheLongForm)
{
    EXPECT_EQ(cabinetNameFormFor(2), CabinetNameForm::Long);
    EXPECT_EQ(cabinetNameFormFor(1), CabinetNameForm::Short);
    EXPECT_EQ(cabinetNameFormFor(0), CabinetNameForm::Short);
}

TEST(CabinetSamples, DefaultCabinetSendsAUnitImpulse)
{
    const Cabinet cabinet;
    // A cabinet holds two halves of samples, the second starting at index 1024; the block sent to
    // the device carries only one half.
    EXPECT_EQ(cabinet.samples[0], 1.0f);
    EXPECT_EQ(cabinet.samples[1024], 1.0f);
    EXPECT_TRUE(cabinet.name.empty());
    std::vector<uint8_t> block(cabinetBlockSize);
    ASSERT_TRUE(cabinetToDeviceBlock(cabinet, block.data()).ok);
    EXPECT_EQ(readFloatLE(block.data()), 1.0f);
    for (size_t i = 1; i < cabinetHalfSampleCount; ++i)
        EXPECT_EQ(readFloatLE(block.data() + 4 * i), 0.0f);
}

TEST(CabinetSamples, CabinetReadFromADeviceBlockHasTwoEqualHalves)
{
    std::vector<uint8_t> block(cabinetBlockSize);
    // Steps of 0.25 are exact in a float (sample 4 is -2.0), so the comparisons below can demand
    // equality.
    for (size_t i = 0; i < cabinetHalfSampleCount; ++i)
        writeFloatLE(block.data() + 4 * i, static_cast<float>(i) * 0.25f - 3.0f);
    Cabinet cabinet;
    // The block carries samples only, so reading it must not touch the name.
    cabinet.name = "kept";
    ASSERT_TRUE(cabinetFromDeviceBlock(block.data(), cabinet).ok);
    for (size_t i = 0; i < cabinetHalfSampleCount; ++i)
    {
        EXPECT_EQ(cabinet.samples[i], static_cast<float>(i) * 0.25f - 3.0f);
        EXPECT_EQ(cabinet.samples[1024 + i], cabinet.samples[i]);
    }
    EXPECT_EQ(cabinet.name, "kept");
}

TEST(FirmwareVersionRecord, DefaultIsAllZeroWithoutSubtype)
{
    const FirmwareVersionInfo info;
    EXPECT_EQ(info, (FirmwareVersionInfo{0, 0, 0, 0, 0, 0, 0, 0, -1}));
    // Catches a new or widened field that changes the size of the record.
    EXPECT_EQ(sizeof(FirmwareVersionInfo), 12u);
}

TEST(Archive, CopiesOwnTheirOptionalParts)
{
    LowrigArchive archive;
    archive.globals = std::make_unique<GlobalsMap>(GlobalsMap{{512, 1}});
    // make_unique passes its arguments in parentheses, so this is three bytes of value 7, not the
    // two bytes 3 and 7.
    archive.firmwareImage = std::make_unique<std::vector<uint8_t>>(3, 7);
    archive.cabinets.push_back(ArchiveCabinet{2, Cabinet()});
    // The change to the original must follow the copy: if the two shared one map, the copy would
    // then show 2 instead of 1.
    LowrigArchive copy(archive);
    (*archive.globals)[512] = 2;
    EXPECT_EQ(copy.globals->at(512), 1u);
    EXPECT_EQ(*copy.firmwareImage, std::vector<uint8_t>(3, 7));
    EXPECT_EQ(copy.versionInfo, nullptr);
    ASSERT_EQ(copy.cabinets.size(), 1u);
    EXPECT_EQ(copy.cabinets[0].slot, 2);
    LowrigArchive assigned;
    assigned = copy;
    EXPECT_NE(assigned.globals.get(), copy.globals.get());
}

TEST(BSDChecksum, KnownValuesAndContinuation)
{
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(bsdChecksum(abc, 0), 0);
    // Each step rotates the 16-bit sum right by one bit and adds a byte: 0x61, then 0x8030 + 0x62
    // = 0x8092, then 0x4049 + 0x63 = 0x40AC.
    EXPECT_EQ(bsdChecksum(abc, 3), 0x40AC);
    // Passing the sum so far as the third argument lets data be checked in pieces with the same
    // result.
    EXPECT_EQ(bsdChecksum(abc + 1, 2, bsdChecksum(abc, 1)), 0x40AC);
}

TEST(DeviceFirmwareImage, HeaderRoundTripsAndCRCMatchesTheStandardCheckValue)
{
    const std::string check = "123456789";
    const std::vector<uint8_t> payload(check.begin(), check.end());
    EXPECT_EQ(Simulation::crc32(payload.data(), payload.size()), 0xCBF43926u);
    const auto image = Simulation::buildDeviceFirmwareImage(1, 3, 7, payload);
    ASSERT_EQ(image.size(), 16u + payload.size());
    EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "LRDF");
    Simulation::DeviceFirmwareHeader header;
    ASSERT_TRUE(Simulation::readDeviceFirmwareHeader(image.data(), image.size(), header));
    EXPECT_EQ(header.dspMajor, 1);
    EXPECT_EQ(header.dspMinor, 3);
    EXPECT_EQ(header.dspPatch, 7);
    EXPECT_EQ(header.payloadLength, 9u);
    EXPECT_EQ(header.payloadCRC, 0xCBF43926u);
}

TEST(DeviceFirmwareImage, BadMagicNonZeroPadOrShortHeaderIsRefused)
{
    auto image = Simulation::buildDeviceFirmwareImage(1, 2, 0, {1, 2, 3});
    Simulation::DeviceFirmwareHeader header;
    EXPECT_FALSE(Simulation::readDeviceFirmwareHeader(image.data(), 15, header));
    // Copied while the image is still good, so that byte 7 is the only thing wrong with it.
    auto padded = image;
    padded[7] = 1;
    EXPECT_FALSE(Simulation::readDeviceFirmwareHeader(padded.data(), padded.size(), header));
    image[0] = 'X';
    EXPECT_FALSE(Simulation::readDeviceFirmwareHeader(image.data(), image.size(), header));
}

TEST(Cabinet, OnlyFiniteSamplesMayGoToTheDevice)
{
    struct Case
    {
        size_t index;
        float sample;
        bool finite;
    };
    // The finite rows are extremes, the smallest denormal and the largest negative value, which
    // must not be mistaken for bad ones. The indices reach into both halves, up to the last
    // sample, 2047.
    const Case cases[] = {{0, std::numeric_limits<float>::denorm_min(), true},
                          {2047, -std::numeric_limits<float>::max(), true},
                          {5, std::numeric_limits<float>::quiet_NaN(), false},
                          {1024, std::numeric_limits<float>::infinity(), false},
                          {2047, -std::numeric_limits<float>::infinity(), false}};
    EXPECT_TRUE(hasOnlyFiniteSamples(Cabinet()));
    for (const auto& c : cases)
    {
        Cabinet cabinet;
        cabinet.samples[c.index] = c.sample;
        EXPECT_EQ(hasOnlyFiniteSamples(cabinet), c.finite) << c.index << " " << c.sample;
    }
}
