#pragma once

// Result values and the diagnostic log. Every function here may be called from any thread;
// each line is built in a local 512-byte buffer and written to standard output in one piece.

namespace Tolvane
{

struct Result
{
    bool ok = true;
    // Null on success; on failure the static format text given to makeError.
    const char* message = nullptr;

    static const Result success;
};

enum LogLevel
{
    Debug = 0,
    Info = 1,
    Warning = 2,
    Error = 3
};

// Returns a pointer just past the last '/' or '\\' in path, or path itself. Allocates nothing.
const char* fileBaseName(const char* path);

// Writes "Error at FILE:LINE: " and the expanded message as one line; returns a failure whose
// message is format itself. format must be a string literal.
Result makeError(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Writes the level's prefix and the expanded message as one line.
void logMessage(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace Tolvane

#define TOLVANE_ERROR(...) ::Tolvane::makeError(::Tolvane::fileBaseName(__FILE__), __LINE__, __VA_ARGS__)
