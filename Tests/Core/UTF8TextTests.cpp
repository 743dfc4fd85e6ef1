/*
 * Tests the turning of arbitrary bytes into valid UTF-8 and the step function that reads one
 * character at a time. The table pairs raw bytes with the text expected from them, and one
 * parametrised test checks the text, the validity test and the log line for each row. The step
 * tests then walk over well-formed characters of each length and over single bytes.
 */
#include "Core/UTF8Text.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tolvane;

namespace
{
struct BytesCase
{
    const char* name;
    std::string bytes;
    std::string text;
    // How many replacement characters the expected text has; 0 marks input that is well formed and
    // must come back unchanged without a log line.
    int replaced;
};

// Expected texts from Python's bytes.decode("utf-8", "replace"), which replaces each maximal
// ill-formed subpart as the Unicode Standard recommends (its own example comes first).
const BytesCase bytesCases[] = {
    {"UnicodesOwnExample",
     "a\xF1\x80\x80\xE1\x80\xC2"
     "b\x80"
     "c\x80\xBF"
     "d",
     "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
     "b\xEF\xBF\xBD"
     "c\xEF\xBF\xBD\xEF\xBF\xBD"
     "d",
     6},
    {"OverlongSlash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", 2},
    {"OverlongThreeBytes", "\xE0\x80\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 3},
    {"Surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 3},
    {"AboveTheLastCodePoint", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 4},
    {"NoLeadByte", "\xF5\x80", "\xEF\xBF\xBD\xEF\xBF\xBD", 2},
    {"CutAtTheEnd", "8x10 \xE2\x82", "8x10 \xEF\xBF\xBD", 1},
    {"ByteOrderMarkBytes", "\xFE\xFF", "\xEF\xBF\xBD\xEF\xBF\xBD", 2},
    {"TheReproducersName",
     "ab\xE0\x80"
     "cd",
     "ab\xEF\xBF\xBD\xEF\xBF\xBD"
     "cd",
     2},
    {"FourByteCharacterCutShort", "\xF0\x9F\x8E", "\xEF\xBF\xBD", 1},
    {"WellFormedKeptAsItIs", "Cab \xC3\xBC\xE2\x82\xAC\xF0\x9F\x8E\xB8",
     "Cab \xC3\xBC\xE2\x82\xAC\xF0\x9F\x8E\xB8", 0},
    {"Empty", "", "", 0},
};

class TextFromBytesTest : public testing::TestWithParam<BytesCase>
{
};

// Counts where the part begins, moving on by one byte after each hit.
int countOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
} // namespace

TEST_P(TextFromBytesTest, EachBadSequenceBecomesOneReplacementCharacterSaidOnceInTheLog)
{
    const BytesCase& c = GetParam();
    testing::internal::CaptureStdout();
    const std::string text = textFromBytes(c.bytes, "Cabinet name");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(text, c.text);
    // The check on the raw bytes must agree with the conversion: input is UTF-8 exactly when
    // nothing was replaced.
    EXPECT_EQ(isUTF8(c.bytes), c.replaced == 0);
    EXPECT_TRUE(isUTF8(text));
    // One line per text, not per replacement: the first row has six replacements and still logs
    // once.
    EXPECT_EQ(countOf(log, "\n"), c.replaced == 0 ? 0 : 1) << log;
    if (c.replaced > 0)
    {
        // The label given to textFromBytes must open the message, so the log tells which text was
        // bad.
        EXPECT_NE(log.find("Cabinet name is not UTF-8"), std::string::npos) << log;
    }
}

// The case's name becomes part of the test's name, so names in the table have to be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Bytes, TextFromBytesTest, testing::ValuesIn(bytesCases),
                         [](const testing::TestParamInfo<BytesCase>& param)
                         { return std::string(param.param.name); });

TEST(UTF8Step, GivesTheCodePointOfEachCharacterAndItsLength)
{
    // U+0041, U+00FC, U+20AC, U+1F3B8 (code points from the Unicode charts).
    const std::string text = "A\xC3\xBC\xE2\x82\xAC\xF0\x9F\x8E\xB8";
    const char32_t codePoints[] = {0x41, 0xFC, 0x20AC, 0x1F3B8};
    const size_t lengths[] = {1, 2, 3, 4};
    // Each step's length leads to the next character: the offsets are 0, 1, 3 and 6, and the last
    // step ends at 10, the size of the text.
    size_t offset = 0;
    for (size_t i = 0; i < 4; ++i)
    {
        const UTF8Step step = utf8StepAt(text, offset);
        EXPECT_TRUE(step.wellFormed);
        EXPECT_EQ(step.codePoint, codePoints[i]);
        EXPECT_EQ(step.length, lengths[i]);
        offset += step.length;
    }
    EXPECT_EQ(offset, text.size());
}

TEST(UTF8Step, EveryLeadByteAloneIsOneBrokenStepOrACharacter)
{
    // An int, because an 8-bit counter would wrap after 255 and the loop would not end.
    for (int byte = 0; byte < 256; ++byte)
    {
        const std::string bytes(1, static_cast<char>(byte));
        const UTF8Step step = utf8StepAt(bytes, 0);
        // A lead byte such as 0xE2 announces three bytes, but with nothing after it the step
        // covers just that one byte. The length is never 0, so a caller adding it to an offset
        // keeps moving.
        EXPECT_EQ(step.length, 1u) << byte;
        EXPECT_EQ(step.wellFormed, byte < 0x80) << byte;
        EXPECT_EQ(step.codePoint, byte < 0x80 ? static_cast<char32_t>(byte) : U'\uFFFD') << byte;
    }
}
