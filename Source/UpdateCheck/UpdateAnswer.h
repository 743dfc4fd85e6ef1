#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reading the version endpoint's answer: a pure function of its bytes, callable from any thread.
namespace UpdateCheck
{

// Only this many bytes of an answer are looked at.
constexpr size_t maxAnswerBytes = 255;
// This editor is 1.2.1.0, packed 0x01020100: a latest version from this number on is newer.
constexpr uint32_t firstNewerVersion = 0x01020101;

struct UpdateAnswer
{
    // The answer's first maxAnswerBytes bytes, up to its first zero byte.
    std::string text;
    // "LATEST_VERSION = a.b.c.d" read from the start of text, each number's low 8 bits packed
    // with a in the top byte; numbers not read count as 0.
    uint32_t latestVersion = 0;
    bool isNewer() const { return latestVersion >= firstNewerVersion; }
};

UpdateAnswer readUpdateAnswer(const uint8_t* bytes, size_t size);

uint32_t packVersion(uint8_t a, uint8_t b, uint8_t c, uint8_t d);

// text with every byte outside printable ASCII written as an escape (\n, \r, \t, \xNN), so that
// an answer logged on one line cannot forge further lines or drive a terminal.
std::string printableAnswer(const std::string& text);

} // namespace UpdateCheck
