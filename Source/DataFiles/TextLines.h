#pragma once

#include "DataFiles/TolvaneStreams.h"

#include <cstdint>
#include <string>

// Line-level reading, matching and writing shared by the text file readers and writers.
// Objects here are used by one thread at a time.

namespace Tolvane
{

// Reads lines from a borrowed stream, buffering ahead so that a file is not read byte by byte.
class TextLineReader
{
public:
    explicit TextLineReader(IInputStream& source);

    // Reads up to the next LF (dropped) or the end of the stream; CR bytes are dropped wherever
    // they stand. A failed stream read returns its failure, now and on every later call.
    Result readLine(std::string& line);

    // True when every byte has been handed out and a read of the stream gives no more; reads
    // ahead to find out, so that the stream's own isExhausted is never trusted.
    bool isExhausted();

private:
    // Reads more when every buffered byte has been handed out; false at the end of the stream or
    // after a failed read.
    bool fill();

    IInputStream& stream;
    uint8_t buffer[4096];
    size_t filled = 0;
    size_t position = 0;
    bool ended = false;
    Result failure = Result::success;
};

// True when line is empty or holds only white space.
bool isBlankLine(const std::string& line);

// Matches a line against a pattern piece by piece, scanf-style: a space in a literal matches any
// run of white space, including none. Once a piece fails, every later piece fails too.
class TextScanner
{
public:
    explicit TextScanner(const std::string& line);

    TextScanner& literal(const char* text);
    // Optional white space, optional sign, decimal digits; saturates at the int32 range.
    TextScanner& decimal(int32_t& value);
    // Optional white space, optional sign, hexadecimal digits; keeps the low 32 bits.
    TextScanner& hex(uint32_t& value);
    // At least one character, up to the first comma or the end of the line.
    TextScanner& textUntilComma(std::string& text);

    bool matched() const { return ok; }

private:
    void skipSpace();
    bool sign();

    const std::string& line;
    size_t position = 0;
    bool ok = true;
};

// Formats printf-style into a 512-byte buffer and writes the text followed by one LF.
Result writeLine(IOutputStream& stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace Tolvane
