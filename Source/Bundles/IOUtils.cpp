/*
 * Passes reads and writes to JUCE streams and turns their counts and booleans into Results.
 */
#include "Bundles/IOUtils.h"

#include <algorithm>
#include <limits>

namespace Lowrig
{

InStreamWrapper::InStreamWrapper(juce::InputStream& source) : stream(source) {}

Tolvane::Result InStreamWrapper::read(void* buffer, size_t size, size_t& bytesRead)
{
    // JUCE takes an int size, so a larger request is cut to 2147483647 bytes; callers must go by
    // bytesRead.
    const size_t largest = static_cast<size_t>(std::numeric_limits<int>::max());
    const int count = stream.read(buffer, static_cast<int>(std::min(size, largest)));
    if (count < 0)
        return TOLVANE_ERROR("Stream read failed");
    bytesRead = static_cast<size_t>(count);
    // A request for 0 bytes naturally gives 0 and must not mark the end.
    if (count == 0 && size > 0)
        ended = true;
    return Tolvane::Result::success;
}

bool InStreamWrapper::isExhausted()
{
    return ended || stream.isExhausted();
}

OutStreamWrapper::OutStreamWrapper(juce::OutputStream& target) : stream(target) {}

Tolvane::Result OutStreamWrapper::write(const void* data, size_t size)
{
    if (size > 0 && !stream.write(data, size))
        return TOLVANE_ERROR("Stream write failed");
    return Tolvane::Result::success;
}

} // namespace Lowrig
