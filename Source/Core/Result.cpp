#include "Core/Result.h"

#include <cstdarg>
#include <cstdio>

namespace Tolvane
{

const Result Result::success{};

namespace
{
constexpr int lineBufferSize = 512;

// Length of text[0, length) without a UTF-8 sequence left incomplete at its end.
int withoutSplitSequence(const char* text, int length)
{
    int lead = length;
    while (lead > 0 && length - lead < 4 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return length;
    const auto first = static_cast<unsigned char>(text[lead - 1]);
    const int sequence = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    return lead - 1 + sequence > length ? lead - 1 : length;
}

// Appends the expansion behind the prefix already in buffer, cutting it to fit, then writes
// buffer and a newline with one call so that lines from different threads never interleave.
void writeLine(char (&buffer)[lineBufferSize], int used, const char* format, va_list args)
{
    constexpr int maxText = lineBufferSize - 2; // room for the newline and the terminator
    bool cut = used > maxText;
    if (used < 0)
        used = 0;
    if (cut)
        used = maxText;
    const int expanded =
        std::vsnprintf(buffer + used, static_cast<size_t>(lineBufferSize - 1 - used), format, args);
    int length = used + (expanded < 0 ? 0 : expanded);
    if (length > maxText)
    {
        length = maxText;
        cut = true;
    }
    if (cut)
        length = withoutSplitSequence(buffer, length);
    buffer[length] = '\n';
    buffer[length + 1] = '\0';
    std::fwrite(buffer, 1, static_cast<size_t>(length + 1), stdout);
    std::fflush(stdout);
}
} // namespace

const char* fileBaseName(const char* path)
{
    const char* base = path;
    for (const char* p = path; *p != '\0'; ++p)
    {
        if (*p == '/' || *p == '\\')
            base = p + 1;
    }
    return base;
}

Result makeError(const char* file, int line, const char* format, ...)
{
    char buffer[lineBufferSize];
    int used = std::snprintf(buffer, sizeof(buffer) - 1, "Error at %s:%d: ", file, line);
    va_list args;
    va_start(args, format);
    writeLine(buffer, used, format, args);
    va_end(args);
    return Result{false, format};
}

void logMessage(int level, const char* format, ...)
{
    static const char* const prefixes[] = {"DEBUG: ", "INFO: ", "WARNING: ", "ERROR: "};
    const unsigned index = static_cast<unsigned>(level);
    const char* prefix = index < 4 ? prefixes[index] : "LOG: ";
    char buffer[lineBufferSize];
    int used = std::snprintf(buffer, sizeof(buffer) - 1, "%s", prefix);
    va_list args;
    va_start(args, format);
    writeLine(buffer, used, format, args);
    va_end(args);
}

} // namespace Tolvane
