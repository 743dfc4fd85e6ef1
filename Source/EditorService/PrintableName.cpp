/*
 * Copies a name byte by byte; the length stays the same.
 */
#include "EditorService/PrintableName.h"

namespace Lowrig
{

std::string printableName(const std::string& name)
{
    std::string shown = name;
    for (char& c : shown)
    {
        // Where char is signed, bytes from 0x80 up are negative and meet the first test.
        if (c < 0x20 || c > 0x7e)
            c = '?';
    }
    return shown;
}

} // namespace Lowrig
