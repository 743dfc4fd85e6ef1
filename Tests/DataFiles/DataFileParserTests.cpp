#include "DataFiles/TolvaneDataFile.h"
#include "StreamDoubles.h"

#include <gtest/gtest.h>

using namespace Tolvane;

namespace
{
const std::string segmentText = "# Data Segment 0 Start - Do Not Delete\n"
                                "0x11223344\n"
                                "0xaabbccdd\n"
                                "# Data Segment 0 End - Do Not Delete\n"
                                "\n"
                                "CRC = 0x1234\n"
                                "\n";
const std::vector<uint8_t> segmentBytes = {0x44, 0x33, 0x22, 0x11, 0xdd, 0xcc, 0xbb, 0xaa};

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

Result parse(const std::string& text, DataFile& file)
{
    const std::vector<uint8_t> bytes = bytesOf(text);
    MemoryInputStream stream(bytes);
    return readDataFile(stream, file);
}

struct TolerantCase
{
    const char* description;
    std::string text;
    DataFileType type;
    int32_t index;
    std::vector<std::vector<uint8_t>> segments;
};

struct FailureCase
{
    const char* description;
    std::string text;
    const char* message;
};
} // namespace

TEST(DataFileParser, AcceptsEveryTolerableVariationOfTheForm)
{
    const std::string cabinet = "# File Type: User Cabinet data, Index = 1\n\n" + segmentText;
    const TolerantCase cases[] = {
        {"canonical", cabinet, DataFileType::UserCabinet, 1, {segmentBytes}},
        {"CR LF line ends", replaceAll(cabinet, "\n", "\r\n"), DataFileType::UserCabinet, 1, {segmentBytes}},
        {"stray CR inside lines",
         replaceAll(cabinet, "0x", "0\rx"),
         DataFileType::UserCabinet,
         1,
         {segmentBytes}},
        {"leading lines before the header",
         "; exported by hand\nnot a header\n\n" + cabinet,
         DataFileType::UserCabinet,
         1,
         {segmentBytes}},
        {"no spaces around hash sign and colon",
         "#File Type:User Cabinet data,Index=4\n\n" + segmentText,
         DataFileType::UserCabinet,
         4,
         {segmentBytes}},
        {"loose spacing in the header",
         "   #  File   Type :  Preset data,   Index   =   2\n\n",
         DataFileType::Preset,
         2,
         {}},
        {"globals header with an index",
         "# File Type: Globals data, Index = 7\n\n" + segmentText,
         DataFileType::Globals,
         0,
         {segmentBytes}},
        {"amp model file", "# File Type: Amp_Model data, Index = -5\n\n", DataFileType::AmpModel, -5, {}},
        {"word line with text after the number",
         replaceAll(cabinet, "0x11223344", "0x11223344 first word"),
         DataFileType::UserCabinet,
         1,
         {segmentBytes}},
        {"other lines inside a segment",
         replaceAll(cabinet, "0xaabbccdd\n", "note\n\n  \t\n0xAABBCCDD\nCRC = 1\n"),
         DataFileType::UserCabinet,
         1,
         {segmentBytes}},
        {"indented and tab-separated words",
         replaceAll(cabinet, "0x", " \t0x"),
         DataFileType::UserCabinet,
         1,
         {segmentBytes}},
        {"empty segment",
         "# File Type: User Cabinet data, Index = 0\n# Data Segment 0 Start\n# Data Segment 0 End\n\n",
         DataFileType::UserCabinet,
         0,
         {{}}},
        {"changed checksum line",
         replaceAll(cabinet, "CRC = 0x1234", "CRC = 0xdead"),
         DataFileType::UserCabinet,
         1,
         {segmentBytes}},
        {"segment numbers out of order",
         replaceAll(cabinet, "Segment 0", "Segment 7") + segmentText,
         DataFileType::UserCabinet,
         1,
         {segmentBytes, segmentBytes}},
        {"words outside segments",
         cabinet + "0x99999999\nData Segment 1: 4 bytes\n",
         DataFileType::UserCabinet,
         1,
         {segmentBytes}},
        {"hexadecimal word wider than 32 bits keeps its low 32 bits",
         replaceAll(cabinet, "0x11223344", "0x911223344"),
         DataFileType::UserCabinet,
         1,
         {segmentBytes}},
        {"huge index saturates",
         "# File Type: Preset data, Index = 99999999999\n\n",
         DataFileType::Preset,
         2147483647,
         {}},
    };
    for (const TolerantCase& c : cases)
    {
        SCOPED_TRACE(c.description);
        DataFile file;
        file.segments = {{1}};
        const Result result = parse(c.text, file);
        ASSERT_TRUE(result.ok) << result.message;
        EXPECT_EQ(file.type, c.type);
        EXPECT_EQ(file.index, c.index);
        EXPECT_EQ(file.segments, c.segments);
    }
}

TEST(DataFileParser, RefusesBrokenFilesWithTheirFailureTexts)
{
    const FailureCase cases[] = {
        {"empty stream", "", "Reached end of file looking for type"},
        {"only blank lines", "\n\n\r\n", "Reached end of file looking for type"},
        {"binary garbage", std::string("\x00\xff\x13\x37PK\x03\x04", 8),
         "Reached end of file looking for type"},
        {"header as the last line", "# File Type: User Cabinet data, Index = 0",
         "Reached end of file looking for type"},
        {"header as the last line with its LF", "# File Type: User Cabinet data, Index = 0\n",
         "Reached end of file looking for type"},
        {"type text in lower case", "# File Type: user cabinet data, Index = 0\n\n",
         "Invalid file type string"},
        {"space before the comma", "# File Type: User Cabinet data , Index = 0\n\n",
         "Invalid file type string"},
        {"unknown type", "# File Type: Firmware data, Index = 0\n\n", "Invalid file type string"},
        {"type text longer than any", "# File Type: " + std::string(300, 'U') + ", Index = 0\n\n",
         "Invalid file type string"},
        {"cabinet header without index", "# File Type: User Cabinet data\n\n", "Missing index"},
        {"index without a number", "# File Type: Preset data, Index = x\n\n", "Missing index"},
        {"end marker as the very last line",
         "# File Type: Preset data, Index = 0\n# Data Segment 0 Start\n0x1\n# Data Segment 0 End",
         "Reached end of file inside segment"},
        {"file ends inside a segment",
         "# File Type: Preset data, Index = 0\n# Data Segment 0 Start\n0x1\n0x2\n",
         "Reached end of file inside segment"},
        {"second segment never closed",
         "# File Type: Preset data, Index = 0\n\n" + segmentText + "# Data Segment 1 Start\n0x1\n\n",
         "Reached end of file inside segment"},
    };
    for (const FailureCase& c : cases)
    {
        SCOPED_TRACE(c.description);
        DataFile file;
        const Result result = parse(c.text, file);
        EXPECT_FALSE(result.ok);
        EXPECT_STREQ(result.message, c.message);
    }
}

TEST(DataFileParser, StreamFailuresArePassedUp)
{
    for (const std::string& text :
         {std::string(), std::string("# File Type: Preset data, Index = 0\n\n"),
          std::string("# File Type: Preset data, Index = 0\n\n# Data Segment 0 Start\n0x1")})
    {
        FailingInputStream stream(text);
        DataFile file;
        EXPECT_STREQ(readDataFile(stream, file).message, "Injected read failure");
    }
}

TEST(DataFileParser, WrittenFilesParseBackToTheSameSegments)
{
    DataFile file;
    file.type = DataFileType::Preset;
    file.index = 12;
    file.segments = {{}, segmentBytes, std::vector<uint8_t>(4096, 0xa5)};
    VectorOutputStream out;
    ASSERT_TRUE(writeDataFile(file, out).ok);

    DataFile parsed;
    ASSERT_TRUE(parse(textOf(out.getBytes()), parsed).ok);
    EXPECT_EQ(parsed.type, file.type);
    EXPECT_EQ(parsed.index, file.index);
    EXPECT_EQ(parsed.segments, file.segments);
}
