#pragma once

#include "DataFiles/TolvaneStreams.h"

#include <algorithm>
#include <string>
#include <vector>

// Streams for the tests: text held in memory, and streams that fail part-way.

inline std::vector<uint8_t> bytesOf(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

inline std::string textOf(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Reads its text, then fails instead of reporting the end.
class FailingInputStream : public Tolvane::IInputStream
{
public:
    explicit FailingInputStream(std::string textBeforeFailure) : text(std::move(textBeforeFailure)) {}

    Tolvane::Result read(void* buffer, size_t size, size_t& bytesRead) override
    {
        if (position == text.size())
            return Tolvane::Result{false, "Injected read failure"};
        bytesRead = std::min(size, text.size() - position);
        text.copy(static_cast<char*>(buffer), bytesRead, position);
        position += bytesRead;
        return Tolvane::Result::success;
    }
    bool isExhausted() override { return false; }

private:
    std::string text;
    size_t position = 0;
};

// Hands out its text at most chunk bytes a read, then reads of nothing, and never reports its end:
// so does JUCE's stream of a zip entry that is shorter than its header claims.
class SilentEndInputStream : public Tolvane::IInputStream
{
public:
    SilentEndInputStream(std::string content, size_t chunkSize) : text(std::move(content)), chunk(chunkSize)
    {
    }

    Tolvane::Result read(void* buffer, size_t size, size_t& bytesRead) override
    {
        bytesRead = std::min({size, chunk, text.size() - position});
        text.copy(static_cast<char*>(buffer), bytesRead, position);
        position += bytesRead;
        ++reads;
        return Tolvane::Result::success;
    }
    bool isExhausted() override { return false; }

    int reads = 0;

private:
    std::string text;
    size_t chunk;
    size_t position = 0;
};

// Accepts writesBeforeFailure writes, then fails every write and counts the attempts.
class FailingOutputStream : public Tolvane::IOutputStream
{
public:
    explicit FailingOutputStream(int writesBeforeFailure) : remaining(writesBeforeFailure) {}

    Tolvane::Result write(const void*, size_t) override
    {
        if (remaining-- > 0)
            return Tolvane::Result::success;
        ++failedWrites;
        return Tolvane::Result{false, "Injected write failure"};
    }

    int failedWrites = 0;

private:
    int remaining;
};
