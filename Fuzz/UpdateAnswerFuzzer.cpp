// The update check's reading of a server's answer over any bytes: it looks at no more than its
// limit, stops at a zero byte, finds a version only behind "LATEST_VERSION", and logs the text as
// one printable line that reads back to the text.

#include "FuzzInput.h"
#include "UpdateCheck/UpdateAnswer.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace UpdateCheck;

namespace
{
int hexValue(char c)
{
    return c >= 'a' ? c - 'a' + 10 : c - '0';
}

// The inverse of printableAnswer's escapes.
std::string unescape(const std::string& printable)
{
    std::string text;
    for (size_t i = 0; i < printable.size(); ++i)
    {
        if (printable[i] != '\\')
        {
            text += printable[i];
            continue;
        }
        FUZZ_CHECK(i + 1 < printable.size());
        const char kind = printable[++i];
        if (kind == '\\')
            text += '\\';
        else if (kind == 'n')
            text += '\n';
        else if (kind == 'r')
            text += '\r';
        else if (kind == 't')
            text += '\t';
        else
        {
            FUZZ_CHECK(kind == 'x' && i + 2 < printable.size());
            text += static_cast<char>(hexValue(printable[i + 1]) * 16 + hexValue(printable[i + 2]));
            i += 2;
        }
    }
    return text;
}

bool startsWithTheKey(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\n\v\f\r");
    return first != std::string::npos && text.compare(first, 14, "LATEST_VERSION") == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const UpdateAnswer answer = readUpdateAnswer(data, size);
    FUZZ_CHECK(answer.text.size() <= maxAnswerBytes && answer.text.size() <= size);
    FUZZ_CHECK(answer.text.find('\0') == std::string::npos);
    FUZZ_CHECK(std::memcmp(answer.text.data(), data, answer.text.size()) == 0);
    FUZZ_CHECK(answer.text.size() == std::min(size, maxAnswerBytes) || data[answer.text.size()] == 0);
    FUZZ_CHECK(startsWithTheKey(answer.text) || answer.latestVersion == 0);

    const UpdateAnswer cut = readUpdateAnswer(data, std::min(size, maxAnswerBytes));
    FUZZ_CHECK(cut.text == answer.text && cut.latestVersion == answer.latestVersion);

    const std::string printable = printableAnswer(answer.text);
    for (const char c : printable)
        FUZZ_CHECK(c >= 0x20 && c < 0x7F);
    FUZZ_CHECK(unescape(printable) == answer.text);
    return 0;
}
