#pragma once

#include "Core/Result.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Byte streams through which every data file is read and written. Implementations need not be
// thread-safe: one stream is used by one thread at a time.

namespace Tolvane
{

class IInputStream
{
public:
    virtual ~IInputStream() = default;
    // Reads up to size bytes into buffer and stores the count in bytesRead; 0 at the end of the
    // stream. A failed read returns a failure and leaves bytesRead undefined.
    virtual Result read(void* buffer, size_t size, size_t& bytesRead) = 0;
    // True when no more bytes can be read.
    virtual bool isExhausted() = 0;
};

class IOutputStream
{
public:
    virtual ~IOutputStream() = default;
    // Writes all size bytes of data, or fails.
    virtual Result write(const void* data, size_t size) = 0;
};

// Reads from a byte range that the caller owns and keeps alive while the stream is used.
class MemoryInputStream : public IInputStream
{
public:
    MemoryInputStream(const void* data, size_t size);
    explicit MemoryInputStream(const std::vector<uint8_t>& bytes);

    Result read(void* buffer, size_t size, size_t& bytesRead) override;
    bool isExhausted() override;

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

// Appends everything written to a vector that the stream owns.
class VectorOutputStream : public IOutputStream
{
public:
    Result write(const void* data, size_t size) override;

    const std::vector<uint8_t>& getBytes() const { return bytes; }

private:
    std::vector<uint8_t> bytes;
};

} // namespace Tolvane
