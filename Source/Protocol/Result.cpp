/*
 * Formats log and error lines in a fixed stack buffer and prints them to standard output.
 * makeError and logMessage each write a prefix, then leave the message, the cutting and the
 * newline to writeLine.
 */
#include "Result.h"

#include <cstdarg>
#include <cstdio>

namespace Tolvane
{

const Result Result::success{};

namespace
{
constexpr int lineBufferSize = 512;

// Appends the expansion behind the prefix already in buffer, cutting it to fit, then writes
// buffer and a newline with one call so that lines from different threads never interleave.
void writeLine(char (&buffer)[lineBufferSize], int used, const char* format, va_list args)
{
    if (used < 0)
        used = 0;
    // snprintf returns the length it wanted, which can exceed the buffer. Capping at 510 keeps
    // room for the newline and the terminator.
    if (used >= lineBufferSize - 1)
        used = lineBufferSize - 2;
    int expanded = std::vsnprintf(buffer + used, static_cast<size_t>(lineBufferSize - 1 - used), format, args);
    int length = used + (expanded < 0 ? 0 : expanded);
    // vsnprintf also reports the uncut length: a 600-character message is cut so that the newline
    // lands at 510 and the terminator at 511.
    if (length > lineBufferSize - 2)
        length = lineBufferSize - 2;
    buffer[length] = '\n';
    buffer[length + 1] = '\0';
    std::fputs(buffer, stdout);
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
    // The Result gets the format itself, since buffer ends with this call; placeholders stay
    // unexpanded in it.
    return Result{false, format};
}

void logMessage(int level, const char* format, ...)
{
    static const char* const prefixes[] = {"DEBUG: ", "INFO: ", "WARNING: ", "ERROR: "};
    // As unsigned, a negative level becomes large and gets "LOG: " too.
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
