/*
 * Feeds raw answer bytes to readUpdateAnswer and checks the packed version, the newer verdict and
 * the kept text. A table of bodies drives the parameterised suite, while single tests cover the
 * text cut, the escaping for display and the packing. Versions compare as one 32-bit number with a
 * byte per component, the major number on top.
 */
#include "UpdateCheck/UpdateAnswer.h"

#include <gtest/gtest.h>

#include <string>

using UpdateCheck::readUpdateAnswer;

namespace
{
struct AnswerCase
{
    const char* name;
    std::string body;
    uint32_t latestVersion;
    bool newer;
};

std::string cutInsideTheVersion()
{
    // 236 spaces put the "3" of 1.3 at byte 256, past the cut: read as 1.0.0.0. 300 bytes in all.
    std::string body = std::string(236, ' ') + "LATEST_VERSION = 1.3\n";
    return body + std::string(300 - body.size(), 'x');
}

// An unexpected first word gives version 0, and components that can't be reached stay 0. A number
// keeps its low byte: 257 is 0x101 and gives 1, and -255 gives 1 as well.
const AnswerCase answerCases[] = {
    {"TheSameVersion", "LATEST_VERSION = 1.2.1.0", 0x01020100, false},
    {"NextBuildWithoutSpaces", "LATEST_VERSION=1.2.1.1", 0x01020101, true},
    {"TwoNumbersNewer", "LATEST_VERSION = 1.3", 0x01030000, true},
    {"TwoNumbersOlder", "LATEST_VERSION = 1.2", 0x01020000, false},
    {"LowerCaseWord", "latest_version = 9.9.9.9", 0, false},
    {"AnotherFirstWord", "VERSION LATEST_VERSION = 9.9.9.9", 0, false},
    {"ComponentsKeepTheirLowByte", "LATEST_VERSION = 257.0.0.0", 0x01000000, false},
    {"NextMajor", "LATEST_VERSION = 2.0.0.0", 0x02000000, true},
    {"SpaceEverywhere", " \t\r\n LATEST_VERSION\n=\t1 . 2 .  1 .\n5 trailing", 0x01020105, true},
    {"TextAfterTheNumbers", "LATEST_VERSION = 1.2.1.0\nLATEST_VERSION = 9.0.0.0\n", 0x01020100, false},
    {"StopsAtAMissingDot", "LATEST_VERSION = 1 2 9 9", 0x01000000, false},
    {"StopsAtAZeroByte",
     std::string("LATEST_VERSION = 1.\0"
                 "3",
                 21),
     0x01000000, false},
    {"SignedNumbersAsScanfReadsThem", "LATEST_VERSION = -255.+2.1.1", 0x01020101, true},
    {"HugeNumberKeepsItsLowByte", "LATEST_VERSION = 1.2.1.99999999999999999999", 0x010201FF, true},
    {"ThreeHundredBytesCutAt255", cutInsideTheVersion(), 0x01000000, false},
    {"Empty", "", 0, false},
};

class UpdateAnswerTest : public testing::TestWithParam<AnswerCase>
{
};
} // namespace

TEST_P(UpdateAnswerTest, ReadsTheLatestVersion)
{
    const AnswerCase& c = GetParam();
    // Pointer and size are passed together, so a zero byte inside the body still reaches the
    // reader.
    const auto answer = readUpdateAnswer(reinterpret_cast<const uint8_t*>(c.body.data()), c.body.size());
    EXPECT_EQ(answer.latestVersion, c.latestVersion);
    EXPECT_EQ(answer.isNewer(), c.newer);
}

// gtest needs unique case names made of letters, digits or underscores, so the name fields must
// stay that way.
INSTANTIATE_TEST_SUITE_P(Answers, UpdateAnswerTest, testing::ValuesIn(answerCases),
                         [](const testing::TestParamInfo<AnswerCase>& answer)
                         { return std::string(answer.param.name); });

TEST(UpdateAnswer, KeepsTheFirst255BytesUpToAZeroByte)
{
    const std::string long_ = std::string(300, 'a');
    EXPECT_EQ(readUpdateAnswer(reinterpret_cast<const uint8_t*>(long_.data()), long_.size()).text,
              std::string(255, 'a'));
    // Without the explicit length the string would end at the zero byte and "def" would never be
    // tested.
    const std::string zero("abc\0def", 7);
    EXPECT_EQ(readUpdateAnswer(reinterpret_cast<const uint8_t*>(zero.data()), zero.size()).text, "abc");
    EXPECT_EQ(readUpdateAnswer(nullptr, 0).text, "");
}

TEST(UpdateAnswer, PrintableFormEscapesEverythingButPrintableAscii)
{
    // Backslashes are doubled so that they can't be confused with escapes; the two bytes of a
    // UTF-8 letter are escaped one by one.
    EXPECT_EQ(UpdateCheck::printableAnswer("A b\n\r\t\x1b[2J\\\x7f\xc3\xa9"),
              "A b\\n\\r\\t\\x1b[2J\\\\\\x7f\\xc3\\xa9");
}

TEST(UpdateAnswer, ThisEditorPacksBelowTheThreshold)
{
    EXPECT_EQ(UpdateCheck::packVersion(1, 2, 1, 0), 0x01020100u);
    EXPECT_EQ(UpdateCheck::firstNewerVersion, 0x01020101u);
}
