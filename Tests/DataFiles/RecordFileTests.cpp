#include "DataFiles/TolvaneDataFile.h"
#include "StreamDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace Tolvane;
using namespace Tolvane::TolvaneData;

namespace
{
std::vector<uint8_t> written(const std::function<Result(IOutputStream&)>& write)
{
    VectorOutputStream stream;
    EXPECT_TRUE(write(stream).ok);
    return stream.getBytes();
}

std::string dataFileText(const DataFile& file)
{
    return textOf(written([&](IOutputStream& stream) { return writeDataFile(file, stream); }));
}

std::vector<uint8_t> nameSegment(const std::string& characters)
{
    std::vector<uint8_t> segment;
    for (char c : characters)
        segment.insert(segment.end(), {static_cast<uint8_t>(c), 0, 0, 0});
    return segment;
}

struct ReaderFailureCase
{
    const char* description;
    DataFile file;
    const char* message;
};
} // namespace

TEST(CabinetFile, RoundTripKeepsSamplesBitForBitNameAndSlot)
{
    Cabinet cabinet;
    for (size_t i = 0; i < cabinetSampleCount; ++i)
        cabinet.samples[i] = std::sin(static_cast<float>(i) * 0.37f) * 1.5f;
    cabinet.samples[5] = -0.0f;
    cabinet.samples[6] = std::numeric_limits<float>::denorm_min();
    cabinet.samples[7] = std::numeric_limits<float>::quiet_NaN();
    cabinet.name = "My Cab 4x10 (tight)";
    const std::vector<uint8_t> bytes =
        written([&](IOutputStream& stream) { return writeCabinetFile(cabinet, 2, stream); });

    MemoryInputStream stream(bytes);
    Cabinet read;
    int32_t index = -1;
    ASSERT_TRUE(readCabinetFile(stream, read, &index).ok);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(read.name, cabinet.name);
    EXPECT_EQ(std::memcmp(read.samples.data(), cabinet.samples.data(), sizeof(cabinet.samples)), 0);
}

TEST(CabinetFile, LongNameKeepsItsFirst255Characters)
{
    Cabinet cabinet;
    cabinet.name = std::string(300, 'x');
    const std::vector<uint8_t> bytes =
        written([&](IOutputStream& stream) { return writeCabinetFile(cabinet, 0, stream); });
    MemoryInputStream stream(bytes);
    Cabinet read;
    ASSERT_TRUE(readCabinetFile(stream, read).ok);
    EXPECT_EQ(read.name, std::string(255, 'x'));
}

TEST(CabinetFile, NameSegmentWithoutZeroEndsTheNameAtTheSegmentEnd)
{
    DataFile file;
    file.segments = {std::vector<uint8_t>(8192), nameSegment("AB")};
    const std::vector<uint8_t> bytes = bytesOf(dataFileText(file));
    MemoryInputStream stream(bytes);
    Cabinet read;
    ASSERT_TRUE(readCabinetFile(stream, read).ok);
    EXPECT_EQ(read.name, "AB");

    file.segments[1].clear();
    const std::vector<uint8_t> emptyName = bytesOf(dataFileText(file));
    MemoryInputStream emptyStream(emptyName);
    ASSERT_TRUE(readCabinetFile(emptyStream, read).ok);
    EXPECT_EQ(read.name, "");
}

TEST(CabinetFile, ANameThatIsNotUTF8IsReadWithAReplacementCharacterForEachBadSequence)
{
    DataFile file;
    file.segments = {std::vector<uint8_t>(8192), nameSegment("ab\xE0\x80"
                                                             "cd\xFF")};
    const std::vector<uint8_t> bytes = bytesOf(dataFileText(file));
    MemoryInputStream stream(bytes);
    Cabinet read;
    ASSERT_TRUE(readCabinetFile(stream, read).ok);
    // As Python's bytes.decode("utf-8", "replace") reads the name.
    EXPECT_EQ(read.name, "ab\xEF\xBF\xBD\xEF\xBF\xBD"
                         "cd\xEF\xBF\xBD");
}

TEST(CabinetFile, LongerSampleSegmentUsesItsFirst8192Bytes)
{
    DataFile file;
    file.segments = {std::vector<uint8_t>(8196, 0), nameSegment("N")};
    file.segments[0][8192] = 0x40; // beyond the samples
    const std::vector<uint8_t> bytes = bytesOf(dataFileText(file));
    MemoryInputStream stream(bytes);
    Cabinet read;
    ASSERT_TRUE(readCabinetFile(stream, read).ok);
    for (float sample : read.samples)
        ASSERT_EQ(sample, 0.0f);
}

TEST(CabinetFile, ReaderRefusesFilesThatAreNotCompleteCabinets)
{
    DataFile oneSegmentGlobals;
    oneSegmentGlobals.type = DataFileType::Globals;
    oneSegmentGlobals.segments = {std::vector<uint8_t>(1024)};
    DataFile twoSegmentGlobals = oneSegmentGlobals;
    twoSegmentGlobals.segments.push_back({});
    DataFile shortSamples;
    shortSamples.index = 1;
    shortSamples.segments = {std::vector<uint8_t>(8188), nameSegment("x")};
    DataFile noSegments;

    const ReaderFailureCase cases[] = {
        {"single segment of another type", oneSegmentGlobals, "Too few segments in cabinet file"},
        {"no segments", noSegments, "Too few segments in cabinet file"},
        {"globals file with two segments", twoSegmentGlobals, "Not a cabinet file"},
        {"sample segment of 8188 bytes", shortSamples, "Segment too small"},
    };
    for (const ReaderFailureCase& c : cases)
    {
        SCOPED_TRACE(c.description);
        const std::vector<uint8_t> bytes = bytesOf(dataFileText(c.file));
        MemoryInputStream stream(bytes);
        Cabinet read;
        int32_t index = -1;
        const Result result = readCabinetFile(stream, read, &index);
        EXPECT_STREQ(result.message, c.message);
        EXPECT_EQ(read.samples[0], 1.0f) << "samples stay untouched";
    }

    // The index is already reported when only the samples are missing.
    const std::vector<uint8_t> bytes = bytesOf(dataFileText(shortSamples));
    MemoryInputStream stream(bytes);
    Cabinet read;
    int32_t index = -1;
    EXPECT_FALSE(readCabinetFile(stream, read, &index).ok);
    EXPECT_EQ(index, 1);
}

TEST(CabinetFile, ParseFailureIsPassedUp)
{
    const std::vector<uint8_t> bytes = bytesOf("# File Type: User Cabinet data\n\n");
    MemoryInputStream stream(bytes);
    Cabinet read;
    EXPECT_STREQ(readCabinetFile(stream, read).message, "Missing index");
}

TEST(GlobalsFile, RoundTripKeepsEveryEntry)
{
    GlobalsMap globals;
    for (int32_t key = -4; key < 120; ++key)
        globals[key * 3] = static_cast<uint32_t>(key) * 0x01010101u;
    globals.erase(-1 * 3);
    const std::vector<uint8_t> bytes =
        written([&](IOutputStream& stream) { return writeGlobalsFile(globals, stream); });
    MemoryInputStream stream(bytes);
    GlobalsMap read = {{77, 1}};
    ASSERT_TRUE(readGlobalsFile(stream, read).ok);
    EXPECT_EQ(read, globals);
}

TEST(GlobalsFile, TooManyParamsWritesNothing)
{
    GlobalsMap globals;
    for (int32_t key = 0; key < 129; ++key)
        globals[key] = 0;
    VectorOutputStream stream;
    EXPECT_STREQ(writeGlobalsFile(globals, stream).message, "Too many params");
    EXPECT_TRUE(stream.getBytes().empty());
}

TEST(GlobalsFile, ReaderRefusesFilesThatAreNotGlobals)
{
    DataFile noSegment;
    noSegment.type = DataFileType::Globals;
    DataFile cabinet;
    cabinet.segments = {std::vector<uint8_t>(8192), {}};
    const ReaderFailureCase cases[] = {
        {"globals file without segment", noSegment, "Too few segments in globals file"},
        {"cabinet file", cabinet, "Not a globals file"},
    };
    for (const ReaderFailureCase& c : cases)
    {
        SCOPED_TRACE(c.description);
        const std::vector<uint8_t> bytes = bytesOf(dataFileText(c.file));
        MemoryInputStream stream(bytes);
        GlobalsMap read;
        EXPECT_STREQ(readGlobalsFile(stream, read).message, c.message);
    }
}

TEST(VersionText, RoundTripWritesTwoLinesAndReadsThemBack)
{
    FirmwareVersionInfo info;
    info.systemMajor = 2;
    info.systemMinor = 10;
    info.systemPatch = 255;
    info.dspMajor = 1;
    info.dspMinor = 2;
    info.dspPatch = 1;
    info.deviceSubtype = 2;
    const std::vector<uint8_t> bytes =
        written([&](IOutputStream& stream) { return writeVersionText(info, stream); });
    EXPECT_EQ(textOf(bytes), "SYSTEM_FW_VERSION : 2.10.255\nDSP_FW_VERSION : 1.2.1\n");

    MemoryInputStream stream(bytes);
    FirmwareVersionInfo read;
    ASSERT_TRUE(readVersionText(stream, read).ok);
    info.deviceSubtype = -1;
    EXPECT_EQ(read, info);
}

TEST(VersionText, ReaderToleratesOrderSpacingAndOddLines)
{
    struct Case
    {
        const char* text;
        uint8_t system[3];
        uint8_t dsp[3];
    };
    const Case cases[] = {
        {"DSP_FW_VERSION : 1.2.1\r\nSYSTEM_FW_VERSION : 3.4.5\r\n", {3, 4, 5}, {1, 2, 1}},
        {"  SYSTEM_FW_VERSION:3 . 4 .5\nDSP_FW_VERSION   :  1 .2. 1", {3, 4, 5}, {1, 2, 1}},
        {"SYSTEM_FW_VERSION : 3.4\nDSP_FW_VERSION : 1.2.1\n", {0, 0, 0}, {1, 2, 1}},
        {"DSP_FW_VERSION : 1.2.1\nDSP_FW_VERSION : 257.3.-1\n", {0, 0, 0}, {1, 3, 255}},
        {"something else\n\nsystem_fw_version : 1.1.1\n", {0, 0, 0}, {0, 0, 0}},
        {"", {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::vector<uint8_t> bytes = bytesOf(c.text);
        MemoryInputStream stream(bytes);
        FirmwareVersionInfo read;
        read.dspMajor = 9;
        ASSERT_TRUE(readVersionText(stream, read).ok);
        EXPECT_EQ(read.systemMajor, c.system[0]);
        EXPECT_EQ(read.systemMinor, c.system[1]);
        EXPECT_EQ(read.systemPatch, c.system[2]);
        EXPECT_EQ(read.dspMajor, c.dsp[0]);
        EXPECT_EQ(read.dspMinor, c.dsp[1]);
        EXPECT_EQ(read.dspPatch, c.dsp[2]);
        EXPECT_EQ(read.deviceSubtype, -1);
    }
}

TEST(VersionText, StreamFailureIsPassedUp)
{
    FailingInputStream stream("SYSTEM_FW_VERSION : 1.0.0\n");
    FirmwareVersionInfo read;
    EXPECT_STREQ(readVersionText(stream, read).message, "Injected read failure");
}

TEST(FirmwareImageFile, FileFormIsTheDeviceFormWithEveryBytesBitsReversed)
{
    EXPECT_EQ(reverseBitOrder(0x01), 0x80);
    EXPECT_EQ(reverseBitOrder(0xa0), 0x05);
    EXPECT_EQ(reverseBitOrder(0x3c), 0x3c);

    std::vector<uint8_t> file(1000);
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<uint8_t>(i * 37 + 1);
    MemoryInputStream stream(file);
    std::vector<uint8_t> image = {9, 9};
    ASSERT_TRUE(readFirmwareImage(stream, image).ok);
    ASSERT_EQ(image.size(), file.size());
    EXPECT_EQ(image[0], 0x80);
    for (size_t i = 0; i < file.size(); ++i)
        ASSERT_EQ(reverseBitOrder(image[i]), file[i]);

    EXPECT_EQ(written([&](IOutputStream& out) { return writeFirmwareImage(image, out); }), file);
}

TEST(FirmwareImageFile, EmptyFileIsAnEmptyImageAndFailuresArePassedUp)
{
    MemoryInputStream empty(nullptr, 0);
    std::vector<uint8_t> image = {1};
    ASSERT_TRUE(readFirmwareImage(empty, image).ok);
    EXPECT_TRUE(image.empty());

    FailingInputStream failing(std::string(700, 'x'));
    EXPECT_STREQ(readFirmwareImage(failing, image).message, "Injected read failure");
    FailingOutputStream refusing(0);
    EXPECT_STREQ(writeFirmwareImage({1, 2, 3}, refusing).message, "Injected write failure");
}

TEST(CabinetFile, DamagedFilesFailCleanlyOrReadNeverPastTheirData)
{
    Cabinet cabinet;
    cabinet.name = "Damaged";
    const std::vector<uint8_t> good =
        written([&](IOutputStream& stream) { return writeCabinetFile(cabinet, 1, stream); });
    uint32_t state = 12345;
    const auto next = [&state]
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    int failures = 0;
    for (int round = 0; round < 300; ++round)
    {
        std::vector<uint8_t> bytes(good.begin(),
                                   good.begin() + static_cast<long>(next() % (good.size() + 1)));
        for (int flips = static_cast<int>(next() % 8); flips > 0 && !bytes.empty(); --flips)
            bytes[next() % bytes.size()] = static_cast<uint8_t>(next());
        MemoryInputStream stream(bytes);
        Cabinet read;
        int32_t index = 0;
        failures += readCabinetFile(stream, read, &index).ok ? 0 : 1;
        ASSERT_LE(read.name.size(), 255u);
    }
    EXPECT_GT(failures, 0);
}
