#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Helpers shared by the fuzz targets: taking bytes off the input, and failing loudly.

// A fault the sanitizers cannot see: a broken promise of the code under test. Aborts, so that
// libFuzzer keeps the input and the replay test fails.
#define FUZZ_CHECK(condition)                                                                                \
    do                                                                                                       \
    {                                                                                                        \
        if (!(condition))                                                                                    \
        {                                                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);               \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

// Reads the input front to back; past its end every byte reads as 0 and every range as empty.
class FuzzInput
{
public:
    FuzzInput(const uint8_t* bytes, size_t length) : data(bytes), size(length) {}

    bool empty() const { return position >= size; }
    size_t remaining() const { return size - position; }
    const uint8_t* current() const { return data + position; }

    uint8_t byte() { return empty() ? 0 : data[position++]; }

    // Up to count bytes; returns how many were taken and where they start.
    size_t take(size_t count, const uint8_t*& start)
    {
        start = data + position;
        const size_t taken = count < remaining() ? count : remaining();
        position += taken;
        return taken;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};
