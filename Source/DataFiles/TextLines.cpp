#include "DataFiles/TextLines.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

namespace Tolvane
{

TextLineReader::TextLineReader(IInputStream& source) : stream(source) {}

bool TextLineReader::fill()
{
    if (position < filled)
        return true;
    if (ended || !failure.ok)
        return false;
    size_t count = 0;
    failure = stream.read(buffer, sizeof(buffer), count);
    if (!failure.ok)
        return false;
    // A read of nothing ends the stream, whatever the stream says of itself: a zip entry that is
    // shorter than its header claims gives nothing without ever reporting its end.
    if (count == 0 || count > sizeof(buffer))
    {
        ended = true;
        return false;
    }
    filled = count;
    position = 0;
    return true;
}

Result TextLineReader::readLine(std::string& line)
{
    line.clear();
    while (fill())
    {
        const uint8_t* start = buffer + position;
        const auto* end = static_cast<const uint8_t*>(std::memchr(start, '\n', filled - position));
        const uint8_t* stop = end != nullptr ? end : buffer + filled;
        for (const uint8_t* p = start; p != stop; ++p)
        {
            if (*p != '\r')
                line.push_back(static_cast<char>(*p));
        }
        position = static_cast<size_t>(stop - buffer);
        if (end != nullptr)
        {
            ++position;
            return Result::success;
        }
    }
    return failure;
}

bool TextLineReader::isExhausted()
{
    // A failed read is not the end: the next readLine returns the failure.
    return !fill() && failure.ok;
}

bool isBlankLine(const std::string& line)
{
    for (char c : line)
    {
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

namespace
{
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

TextScanner::TextScanner(const std::string& text) : line(text) {}

void TextScanner::skipSpace()
{
    while (position < line.size() && std::isspace(static_cast<unsigned char>(line[position])))
        ++position;
}

bool TextScanner::sign()
{
    if (position < line.size() && (line[position] == '-' || line[position] == '+'))
        return line[position++] == '-';
    return false;
}

TextScanner& TextScanner::literal(const char* text)
{
    for (const char* p = text; ok && *p != '\0'; ++p)
    {
        if (*p == ' ')
            skipSpace();
        else if (position < line.size() && line[position] == *p)
            ++position;
        else
            ok = false;
    }
    return *this;
}

TextScanner& TextScanner::decimal(int32_t& value)
{
    if (!ok)
        return *this;
    skipSpace();
    const bool negative = sign();
    const int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) + (negative ? 1 : 0);
    int64_t magnitude = 0;
    const size_t first = position;
    while (position < line.size() && std::isdigit(static_cast<unsigned char>(line[position])))
    {
        magnitude = magnitude * 10 + (line[position++] - '0');
        if (magnitude > limit)
            magnitude = limit;
    }
    if (position == first)
    {
        ok = false;
        return *this;
    }
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return *this;
}

TextScanner& TextScanner::hex(uint32_t& value)
{
    if (!ok)
        return *this;
    skipSpace();
    const bool negative = sign();
    uint32_t number = 0;
    const size_t first = position;
    for (int digit; position < line.size() && (digit = hexDigit(line[position])) >= 0; ++position)
        number = number * 16u + static_cast<uint32_t>(digit);
    if (position == first)
    {
        ok = false;
        return *this;
    }
    value = negative ? 0u - number : number;
    return *this;
}

TextScanner& TextScanner::textUntilComma(std::string& text)
{
    if (!ok)
        return *this;
    const size_t end = std::min(line.find(',', position), line.size());
    if (end == position)
    {
        ok = false;
        return *this;
    }
    text.assign(line, position, end - position);
    position = end;
    return *this;
}

Result writeLine(IOutputStream& stream, const char* format, ...)
{
    char buffer[513];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(buffer, 512, format, args);
    va_end(args);
    if (length < 0)
        length = 0;
    if (length > 511)
        length = 511;
    buffer[length] = '\n';
    return stream.write(buffer, static_cast<size_t>(length) + 1);
}

} // namespace Tolvane
