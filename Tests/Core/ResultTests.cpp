/*
 * Tests the error results and the log lines that go with them, by capturing standard output around
 * each call. An error both returns a failed Result and prints a line, so its tests look at the two
 * together. The log tests cover level prefixes, the cutting of long lines and writing from two
 * threads. Two helpers split captured text into lines and check that a cut left whole characters.
 */
#include "Core/Result.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace Tolvane;

namespace
{
// getline drops the newline and adds no empty entry after a final one, so "a\nb\n" gives two
// lines.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Looks at sequence lengths and continuation bytes, which is what a cut inside a character would
// upset. The lead byte gives the length: 0xE2 means three bytes, and a continuation byte in the
// lead's place gives 0 and fails.
bool isValidUTF8(const std::string& text)
{
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t sequence = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        // The second condition catches a character whose last bytes are missing at the end of the
        // text, before the loop below would read past it.
        if (sequence == 0 || i + sequence > text.size())
            return false;
        for (size_t k = 1; k < sequence; ++k)
        {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += sequence;
    }
    return true;
}
} // namespace

TEST(FileBaseName, ReturnsTextAfterTheLastSeparatorOfEitherKind)
{
    // The two separators are mixed in both orders, so searching for one kind and then stopping
    // would fail one of these.
    EXPECT_STREQ(fileBaseName("a/b\\c/d.cpp"), "d.cpp");
    EXPECT_STREQ(fileBaseName("a\\b/c\\e.cpp"), "e.cpp");
    EXPECT_STREQ(fileBaseName("plain.cpp"), "plain.cpp");
    EXPECT_STREQ(fileBaseName("dir/"), "");
}

TEST(MakeError, LogsTheExpandedTextAndReturnsTheFormatItself)
{
    // A named pointer, because the test below compares addresses: the Result must carry this very
    // format, not a copy or the expanded text.
    static const char* const format = "Buffer too small: %d > %d";
    testing::internal::CaptureStdout();
    // The macro call has to stay on the very next line, since the expected output names its line
    // number.
    const int line = __LINE__ + 1;
    const Result result = TOLVANE_ERROR(format, 70, 64);
    const std::string output = testing::internal::GetCapturedStdout();

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, format);
    EXPECT_EQ(output, "Error at ResultTests.cpp:" + std::to_string(line) + ": Buffer too small: 70 > 64\n");
}

TEST(MakeError, WritesNothingBetweenErrorAtAndTheColonForAnEmptyBaseName)
{
    testing::internal::CaptureStdout();
    makeError(fileBaseName("dir/"), 12, "Broken");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error at :12: Broken\n");
}

TEST(Success, IsOkWithoutMessage)
{
    EXPECT_TRUE(Result::success.ok);
    EXPECT_EQ(Result::success.message, nullptr);
}

TEST(LogMessage, WritesThePrefixOfEachLevelAndLogForAnyOther)
{
    // Levels 0 to 3 have their own prefix; the first value on either side, 4 and -1, and one far
    // outside all fall back to LOG.
    const std::vector<std::pair<int, std::string>> cases = {{0, "DEBUG: "}, {1, "INFO: "}, {2, "WARNING: "},
                                                            {3, "ERROR: "}, {4, "LOG: "},  {-1, "LOG: "},
                                                            {1000, "LOG: "}};
    for (const auto& [level, prefix] : cases)
    {
        testing::internal::CaptureStdout();
        logMessage(level, "value %d of %s", 7, "seven");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), prefix + "value 7 of seven\n") << "level " << level;
    }
}

TEST(LogMessage, CutsALongLineToTheBufferAndEndsItWithANewline)
{
    const std::string longText(2000, 'x');
    testing::internal::CaptureStdout();
    logMessage(Info, "%s", longText.c_str());
    const std::string output = testing::internal::GetCapturedStdout();

    // The 511 characters are 6 of prefix, 504 of the 2000 x's and the newline, which must survive
    // the cut.
    ASSERT_EQ(output.size(), 511u);
    EXPECT_EQ(output.back(), '\n');
    EXPECT_EQ(output.substr(0, 6), "INFO: ");
    EXPECT_EQ(output.find('x'), 6u);
}

TEST(LogMessage, NeverCutsInsideAMultiByteCharacter)
{
    // Every offset of the three-byte euro sign against the cut.
    for (size_t padding = 0; padding < 3; ++padding)
    {
        // With 7 bytes of "DEBUG: " and the newline, a line of 511 has room for 503 bytes of text.
        // Without padding that ends two bytes into the 168th sign, with one byte of padding it
        // ends one byte into it, and with two it falls between signs.
        std::string text(padding, 'p');
        for (int i = 0; i < 300; ++i)
            text += "\xE2\x82\xAC";
        testing::internal::CaptureStdout();
        logMessage(Debug, "%s", text.c_str());
        const std::string output = testing::internal::GetCapturedStdout();
        // The line may come out a little short, because a split character is dropped whole.
        EXPECT_LE(output.size(), 511u);
        EXPECT_GE(output.size(), 508u);
        EXPECT_EQ(output.back(), '\n');
        EXPECT_TRUE(isValidUTF8(output)) << "padding " << padding;
    }
}

TEST(MakeError, CutsAnOverlongFileNameSafely)
{
    // The name alone is longer than a whole line, so the cut falls inside it and the message is
    // not reached.
    const std::string longName(1000, 'f');
    testing::internal::CaptureStdout();
    const Result result = makeError(longName.c_str(), 3, "Tail %d", 1);
    const std::string output = testing::internal::GetCapturedStdout();

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(output.size(), 511u);
    EXPECT_EQ(output.back(), '\n');
}

TEST(LogMessage, LinesFromTwoThreadsNeverMix)
{
    constexpr int linesPerThread = 300;
    // 7 of prefix, 400 letters and a newline make 408 characters, below the 511 where lines are
    // cut, so whole lines can be compared.
    const std::string textA(400, 'a');
    const std::string textB(400, 'b');
    testing::internal::CaptureStdout();
    auto writer = [](const std::string& text)
    {
        for (int i = 0; i < linesPerThread; ++i)
            logMessage(Debug, "%s", text.c_str());
    };
    std::thread first(writer, textA);
    std::thread second(writer, textB);
    // Both threads must be done before the capture is taken, or late lines would be missing from
    // it.
    first.join();
    second.join();
    const std::vector<std::string> lines = splitLines(testing::internal::GetCapturedStdout());

    ASSERT_EQ(lines.size(), 2u * linesPerThread);
    int linesA = 0;
    int linesB = 0;
    for (const std::string& line : lines)
    {
        if (line == "DEBUG: " + textA)
            ++linesA;
        else if (line == "DEBUG: " + textB)
            ++linesB;
        else
            ADD_FAILURE() << "mixed line: " << line.substr(0, 80);
    }
    EXPECT_EQ(linesA, linesPerThread);
    EXPECT_EQ(linesB, linesPerThread);
}
