#include "DataFiles/TolvaneDataFile.h"
#include "StreamDoubles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

using namespace Tolvane;
using namespace Tolvane::TolvaneData;

namespace
{
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

Cabinet rampCabinet()
{
    Cabinet cabinet;
    for (size_t i = 0; i < cabinetSampleCount; ++i)
        cabinet.samples[i] = static_cast<float>(i % 7) * 0.125f - 0.375f;
    cabinet.name = "Ramp";
    return cabinet;
}

std::string writtenCabinet(const Cabinet& cabinet, int32_t slot)
{
    VectorOutputStream stream;
    EXPECT_TRUE(writeCabinetFile(cabinet, slot, stream).ok);
    return textOf(stream.getBytes());
}
} // namespace

TEST(DataFileForm, ChecksumIsTheBSDSumOfTheBytesInMemoryOrder)
{
    EXPECT_EQ(segmentChecksum(bytesOf("abc")), 0x40ac);
    EXPECT_EQ(segmentChecksum({}), 0);
}

TEST(DataFileForm, CabinetFileIs25657BytesInTheCanonicalLineLayout)
{
    const Cabinet cabinet = rampCabinet();
    const std::string text = writtenCabinet(cabinet, 2);
    EXPECT_EQ(text.size(), 25657u);
    EXPECT_EQ(text.find('\r'), std::string::npos);

    const std::vector<std::string> lines = linesOf(text);
    ASSERT_EQ(lines.size(), 7u + 2048 + 3 + 6 + 256 + 4);
    EXPECT_EQ(lines[0], "# File Type: User Cabinet data, Index = 2");
    EXPECT_EQ(lines[1] + lines[2] + lines[3], "");
    EXPECT_EQ(lines[4], "Data Segment 0: 8192 bytes excluding CRC");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "# Data Segment 0 Start - Do Not Delete");
    EXPECT_EQ(lines[7], "0xbec00000"); // -0.375f
    EXPECT_EQ(lines[7 + 2048], "# Data Segment 0 End - Do Not Delete");

    std::vector<uint8_t> sampleBytes(8192);
    std::memcpy(sampleBytes.data(), cabinet.samples.data(), sampleBytes.size());
    char crcLine[32];
    std::snprintf(crcLine, sizeof(crcLine), "CRC = 0x%04x", segmentChecksum(sampleBytes));
    EXPECT_EQ(lines[7 + 2050], crcLine);
    EXPECT_EQ(lines[7 + 2051] + lines[7 + 2052] + lines[7 + 2053], "");
    EXPECT_EQ(lines[7 + 2054], "Data Segment 1: 1024 bytes excluding CRC");
    EXPECT_EQ(lines[7 + 2056], "# Data Segment 1 Start - Do Not Delete");
    EXPECT_EQ(lines[7 + 2057], "0x00000052"); // 'R'
    EXPECT_EQ(lines[7 + 2057 + 4], "0x00000000");
    EXPECT_EQ(lines.back(), "");
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
}

TEST(DataFileForm, GlobalsHeaderHasNoIndexAndEndsWithAnEmptyLine)
{
    VectorOutputStream stream;
    ASSERT_TRUE(writeGlobalsFile({{3, 0x3f800000u}}, stream).ok);
    const std::vector<std::string> lines = linesOf(textOf(stream.getBytes()));
    EXPECT_EQ(lines[0], "# File Type: Globals data");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[4], "Data Segment 0: 1024 bytes excluding CRC");
    EXPECT_EQ(lines[7], "0x00000003");
    EXPECT_EQ(lines[8], "0x3f800000");
    EXPECT_EQ(lines[9], "0xffffffff");
}

TEST(DataFileForm, FileWithoutSegmentsIsOnlyTheHeader)
{
    DataFile file;
    file.type = DataFileType::AmpModel;
    file.index = -3;
    VectorOutputStream stream;
    ASSERT_TRUE(writeDataFile(file, stream).ok);
    EXPECT_EQ(textOf(stream.getBytes()), "# File Type: Amp_Model data, Index = -3\n\n");
}

TEST(DataFileForm, TrailingBytesBeyondAWholeWordGetNoLine)
{
    DataFile file;
    file.type = DataFileType::Preset;
    file.segments = {{1, 2, 3, 4, 5, 6}};
    VectorOutputStream stream;
    ASSERT_TRUE(writeDataFile(file, stream).ok);
    const std::string text = textOf(stream.getBytes());
    EXPECT_NE(text.find("Data Segment 0: 6 bytes excluding CRC\n\n# Data Segment 0 Start - Do Not Delete\n"
                        "0x04030201\n# Data Segment 0 End"),
              std::string::npos);
}

TEST(DataFileForm, WritingStopsAtTheFirstFailingWriteAndReturnsItsFailure)
{
    FailingOutputStream stream(10);
    const Result result = writeCabinetFile(rampCabinet(), 0, stream);
    EXPECT_FALSE(result.ok);
    EXPECT_STREQ(result.message, "Injected write failure");
    EXPECT_EQ(stream.failedWrites, 1);
}

TEST(DataFileForm, UnknownTypeIsNotWritten)
{
    DataFile file;
    file.type = static_cast<DataFileType>(9);
    VectorOutputStream stream;
    EXPECT_STREQ(writeDataFile(file, stream).message, "Invalid file type string");
    EXPECT_TRUE(stream.getBytes().empty());
}
