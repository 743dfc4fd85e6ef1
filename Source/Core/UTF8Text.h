#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Bytes become text only here: names from the device, from files and from the command line are
// checked as UTF-8 (shortest forms, no surrogates, at most U+10FFFF) before anything treats them
// as text. Every function may be called from any thread.

namespace Tolvane
{

// One step through UTF-8 bytes: a well-formed character, or the longest start of one that is
// cut short or broken (a single byte when nothing could start there). length is never 0.
struct UTF8Step
{
    char32_t codePoint = 0; // U+FFFD for an ill-formed step
    size_t length = 1;
    bool wellFormed = false;
};

// The step at offset, which must lie inside bytes.
UTF8Step utf8StepAt(std::string_view bytes, size_t offset);

bool isUTF8(std::string_view bytes);

// bytes as UTF-8 text: each ill-formed step is replaced by U+FFFD. When any is, one warning in the
// log says that what (say "Cabinet name") was not UTF-8.
std::string textFromBytes(std::string_view bytes, const char* what);

} // namespace Tolvane
