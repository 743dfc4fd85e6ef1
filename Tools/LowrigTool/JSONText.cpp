/*
 * Builds a JSON string literal byte by byte after textFromBytes has repaired the input, so the
 * bytes of multi-byte characters pass through unchanged.
 */
#include "JSONText.h"

#include "Core/UTF8Text.h"

#include <cstdio>

std::string jsonString(const std::string& bytes)
{
    std::string quoted = "\"";
    for (const char c : Tolvane::textFromBytes(bytes, "JSON text"))
    {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and be
        // escaped as control characters.
        if (c == '"' || c == '\\')
            quoted += std::string("\\") + c;
        else if (static_cast<unsigned char>(c) < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(c));
            quoted += escaped;
        }
        else
            quoted += c;
    }
    return quoted + "\"";
}
