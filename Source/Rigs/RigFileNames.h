#pragma once

#include <string>

// The file names rigs are kept under. A rig's name is the player's own text, any bytes; its file
// name must be one Linux takes, so what a file name cannot hold is written as %XX. Pure
// functions: any thread.

namespace Lowrig
{

// Every rig file name ends so.
extern const char* const rigFileExtension; // ".bbu"

// The file name (without folder) for a rig of this name, which is not empty: the name itself and ".bbu",
// where '%',
// '/', control characters, a leading '.' and bytes that are not UTF-8 are written as %XX. A name
// whose file name would pass rigFileNameLimit bytes is cut, and ends with "~" and 16 hex digits of
// a hash of the whole name, so that long names that share a start still differ. Always UTF-8.
std::string rigFileName(const std::string& name);

// The longest file name rigFileName gives, in bytes: below Linux's 255, leaving room for the
// "~N" that tells apart two rigs whose file names would meet.
constexpr size_t rigFileNameLimit = 240;

// The same file name with "~N" before the extension: the N-th choice when the plain one is taken.
std::string numberedRigFileName(const std::string& fileName, int number);

// The name a file name stands for: the %XX undone, the extension taken off. For a name that was
// cut, the cut name with its hash.
std::string rigNameFromFileName(const std::string& fileName);

// Whether text is a file name this library could have made: UTF-8, ending in ".bbu", nothing
// before it but no '/', NUL or leading '.', and not over 255 bytes. What an untrusted index names
// is opened only when this holds, so that it cannot reach outside the folder.
bool isRigFileName(const std::string& text);

} // namespace Lowrig
