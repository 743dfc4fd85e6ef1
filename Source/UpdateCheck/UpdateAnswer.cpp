/*
 * Turns the raw bytes of an answer into text and a packed version number. readUpdateAnswer cuts
 * the text, and scanLatestVersion walks it with a Scanner that moves forward only. Malformed input
 * is no error: what cannot be read stays 0. printableAnswer is separate and serves logging.
 */
#include "UpdateCheck/UpdateAnswer.h"

#include <cstring>

namespace UpdateCheck
{
namespace
{
// Compares directly because std::isspace depends on the locale and is undefined for negative char
// values.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads the answer's text the way "%d" and literal characters of a scanf pattern would, except
// that a number of any length keeps the low 8 bits of its exact value instead of overflowing.
class Scanner
{
public:
    explicit Scanner(const std::string& answerText) : text(answerText) {}

    void skipSpace()
    {
        while (position < text.size() && isSpace(text[position]))
            ++position;
    }

    // Moves on only after a full match. position never passes the end of text, so compare cannot
    // throw; at the end, a non-empty literal simply fails.
    bool literal(const char* expected)
    {
        const size_t length = std::strlen(expected);
        if (text.compare(position, length, expected) != 0)
            return false;
        position += length;
        return true;
    }

    // On failure lowByte is left as it was, so the caller's 0 stands.
    bool number(uint8_t& lowByte)
    {
        skipSpace();
        size_t at = position;
        bool negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            negative = text[at++] == '-';
        if (at >= text.size() || !isDigit(text[at]))
            return false;
        unsigned value = 0;
        // Masking at each digit gives the same low byte as masking the whole number: 300 goes 3,
        // 30, 44, and 300 & 0xFF is 44.
        for (; at < text.size() && isDigit(text[at]); ++at)
            value = (value * 10 + static_cast<unsigned>(text[at] - '0')) & 0xFFu;
        position = at;
        // A negative number wraps as in two's complement: -1 gives 0xFF, and -0 gives 0.
        lowByte = static_cast<uint8_t>(negative ? (0x100u - value) & 0xFFu : value);
        return true;
    }

private:
    const std::string& text;
    size_t position = 0;
};

uint32_t scanLatestVersion(const std::string& text)
{
    uint8_t parts[4] = {0, 0, 0, 0};
    Scanner scanner(text);
    scanner.skipSpace();
    if (scanner.literal("LATEST_VERSION"))
    {
        scanner.skipSpace();
        if (scanner.literal("="))
        {
            // Stops at the first part that does not fit but keeps those already read:
            // "LATEST_VERSION = 1.3" gives 0x01030000. Text after the fourth number is ignored.
            for (int i = 0; i < 4; ++i)
            {
                if (i > 0)
                {
                    scanner.skipSpace();
                    if (!scanner.literal("."))
                        break;
                }
                if (!scanner.number(parts[i]))
                    break;
            }
        }
    }
    return packVersion(parts[0], parts[1], parts[2], parts[3]);
}
} // namespace

uint32_t packVersion(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | uint32_t(d);
}

UpdateAnswer readUpdateAnswer(const uint8_t* bytes, size_t size)
{
    UpdateAnswer answer;
    const size_t usable = size < maxAnswerBytes ? size : maxAnswerBytes;
    // An empty answer may come with a null pointer, which memchr must not be given.
    const void* zero = usable == 0 ? nullptr : std::memchr(bytes, 0, usable);
    const size_t length =
        zero == nullptr ? usable : static_cast<size_t>(static_cast<const uint8_t*>(zero) - bytes);
    answer.text.assign(reinterpret_cast<const char*>(bytes), length);
    answer.latestVersion = scanLatestVersion(answer.text);
    return answer;
}

std::string printableAnswer(const std::string& text)
{
    static const char hexDigits[] = "0123456789abcdef";
    std::string printable;
    printable.reserve(text.size());
    for (const char c : text)
    {
        // Unsigned, so that the shift below yields an index from 0 to 15 even for bytes from 0x80
        // up.
        const auto byte = static_cast<unsigned char>(c);
        // A backslash in the text is doubled, which keeps it distinct from the escapes written
        // here.
        if (byte >= 0x20 && byte < 0x7F && c != '\\')
            printable += c;
        else if (c == '\\')
            printable += "\\\\";
        else if (c == '\n')
            printable += "\\n";
        else if (c == '\r')
            printable += "\\r";
        else if (c == '\t')
            printable += "\\t";
        else
        {
            printable += "\\x";
            printable += hexDigits[byte >> 4];
            printable += hexDigits[byte & 0x0F];
        }
    }
    return printable;
}

} // namespace UpdateCheck
