#include "DataFiles/TolvaneDataFile.h"
#include "StreamDoubles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace Tolvane;
using namespace Tolvane::TolvaneData;

// The readers end where a read gives nothing, whatever the stream says of its end, and read the
// same from such a stream as from one that reports its end.

namespace
{
struct StreamEndCase
{
    const char* name;
    std::string text;
    // Reads the stream and returns the failure text, or "" on success, and what was read.
    std::function<std::string(IInputStream&, std::string&)> read;
    const char* expectedFailure;
    const char* expectedContent;
};

std::string outcome(const Result& result)
{
    return result.ok ? "" : result.message;
}

std::string readVersion(IInputStream& stream, std::string& content)
{
    FirmwareVersionInfo info;
    const Result result = readVersionText(stream, info);
    content = std::to_string(info.systemMajor) + "." + std::to_string(info.systemMinor) + "." +
              std::to_string(info.systemPatch) + " " + std::to_string(info.dspMajor) + "." +
              std::to_string(info.dspMinor) + "." + std::to_string(info.dspPatch);
    return outcome(result);
}

std::string readGlobals(IInputStream& stream, std::string& content)
{
    GlobalsMap globals;
    const Result result = readGlobalsFile(stream, globals);
    for (const auto& [key, value] : globals)
        content += std::to_string(key) + "=" + std::to_string(value) + " ";
    return outcome(result);
}

std::string readCabinet(IInputStream& stream, std::string& content)
{
    Cabinet cabinet;
    int32_t index = -1;
    const Result result = readCabinetFile(stream, cabinet, &index);
    content = std::to_string(index);
    return outcome(result);
}

std::string readSegments(IInputStream& stream, std::string& content)
{
    DataFile file;
    const Result result = readDataFile(stream, file);
    for (const auto& segment : file.segments)
        content += std::to_string(segment.size()) + " ";
    return outcome(result);
}

const std::string globalsText =
    "# File Type: Globals data\n\n\n\nData Segment 0: 16 bytes excluding CRC\n\n"
    "# Data Segment 0 Start - Do Not Delete\n0x00000007\n0x3f800000\n"
    "0xffffffff\n0x00000000\n# Data Segment 0 End - Do Not Delete\n\nCRC = 0x0000\n\n";

class StreamEnd : public ::testing::TestWithParam<StreamEndCase>
{
};
} // namespace

TEST_P(StreamEnd, readsTheSameWhetherOrNotTheStreamReportsItsEnd)
{
    const StreamEndCase& c = GetParam();
    for (size_t chunk : {size_t(1), size_t(7), c.text.size() + 1})
    {
        SCOPED_TRACE(chunk);
        SilentEndInputStream silent(c.text, chunk);
        std::string content;
        EXPECT_EQ(c.read(silent, content), c.expectedFailure);
        EXPECT_EQ(content, c.expectedContent);
        // Reading ends soon after the text does: a reader that waited for the end report would
        // read forever.
        EXPECT_LE(silent.reads, static_cast<int>(c.text.size() / chunk) + 4);
    }
    MemoryInputStream reporting(c.text.data(), c.text.size());
    std::string content;
    EXPECT_EQ(c.read(reporting, content), c.expectedFailure);
    EXPECT_EQ(content, c.expectedContent);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, StreamEnd,
    ::testing::Values(
        StreamEndCase{"versionText", "SYSTEM_FW_VERSION : 2.0.1\nDSP_FW_VERSION : 1.2.1\n", readVersion, "",
                      "2.0.1 1.2.1"},
        StreamEndCase{"versionTextCutInItsSecondLine", "SYSTEM_FW_VERSION : 2.0.1\nDSP_FW_VERS", readVersion,
                      "", "2.0.1 0.0.0"},
        StreamEndCase{"emptyVersionText", "", readVersion, "", "0.0.0 0.0.0"},
        StreamEndCase{"globalsFile", globalsText, readGlobals, "", "7=1065353216 "},
        StreamEndCase{"globalsFileEndingAtItsEndMarker", globalsText.substr(0, globalsText.find("\nCRC") - 1),
                      readGlobals, "Reached end of file inside segment", ""},
        StreamEndCase{"cabinetCutInsideItsFirstSegment",
                      "# File Type: User Cabinet data, Index = 1\n\n# Data Segment 0 Start\n0x3f800000\n",
                      readCabinet, "Reached end of file inside segment", "-1"},
        StreamEndCase{"cabinetHeaderAlone", "# File Type: User Cabinet data, Index = 1\n", readCabinet,
                      "Reached end of file looking for type", "-1"},
        StreamEndCase{"twoSegmentsOfAnyFile",
                      "# File Type: Amp_Model data, Index = 3\r\n# Data Segment 0 Start\r\n0x1\r\n"
                      "# Data Segment 0 End\r\n# Data Segment 1 Start\r\n# Data Segment 1 End\r\n\r\n",
                      readSegments, "", "4 0 "}),
    [](const ::testing::TestParamInfo<StreamEndCase>& testCase) { return std::string(testCase.param.name); });
