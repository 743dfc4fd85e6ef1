#include "DataFiles/TolvaneStreams.h"

#include <algorithm>
#include <cstring>

namespace Tolvane
{

MemoryInputStream::MemoryInputStream(const void* dataToRead, size_t sizeInBytes)
    : data(static_cast<const uint8_t*>(dataToRead)), size(sizeInBytes)
{
}

MemoryInputStream::MemoryInputStream(const std::vector<uint8_t>& bytes)
    : MemoryInputStream(bytes.data(), bytes.size())
{
}

Result MemoryInputStream::read(void* buffer, size_t wanted, size_t& bytesRead)
{
    bytesRead = std::min(wanted, size - position);
    if (bytesRead > 0)
        std::memcpy(buffer, data + position, bytesRead);
    position += bytesRead;
    return Result::success;
}

bool MemoryInputStream::isExhausted()
{
    return position >= size;
}

Result VectorOutputStream::write(const void* dataToWrite, size_t sizeInBytes)
{
    if (sizeInBytes == 0)
        return Result::success;
    const auto* first = static_cast<const uint8_t*>(dataToWrite);
    bytes.insert(bytes.end(), first, first + sizeInBytes);
    return Result::success;
}

} // namespace Tolvane
