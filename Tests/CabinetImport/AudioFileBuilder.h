#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

// Builds WAV and AIFF files byte by byte, including broken ones, and holds them in temporary files.

namespace AudioFileBuilder
{

using Bytes = std::vector<uint8_t>;

inline void appendLE(Bytes& bytes, uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void appendBE(Bytes& bytes, uint64_t value, int width)
{
    for (int i = width - 1; i >= 0; --i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// IEEE-754 singles, little-endian.
inline Bytes floatsLE(const std::vector<float>& values)
{
    Bytes bytes;
    for (float value : values)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        appendLE(bytes, bits, 4);
    }
    return bytes;
}

inline void appendID(Bytes& bytes, const char* id)
{
    bytes.insert(bytes.end(), id, id + 4);
}

// A chunk: its identifier, body and the size written in its header (the body's by default). The
// pad byte after an odd body is written unless pad is false.
struct Chunk
{
    std::string id;
    Bytes body;
    int64_t declaredSize = -1;
    bool pad = true;
};

inline Bytes container(const char* magic, const char* form, const std::vector<Chunk>& chunks, bool bigEndian,
                       int64_t declaredFormSize)
{
    Bytes inner;
    appendID(inner, form);
    for (const Chunk& chunk : chunks)
    {
        appendID(inner, chunk.id.c_str());
        const uint64_t size =
            chunk.declaredSize >= 0 ? static_cast<uint64_t>(chunk.declaredSize) : chunk.body.size();
        bigEndian ? appendBE(inner, size, 4) : appendLE(inner, size, 4);
        inner.insert(inner.end(), chunk.body.begin(), chunk.body.end());
        if (chunk.pad && chunk.body.size() % 2 == 1)
            inner.push_back(0);
    }
    Bytes file;
    appendID(file, magic);
    const uint64_t formSize = declaredFormSize >= 0 ? static_cast<uint64_t>(declaredFormSize) : inner.size();
    bigEndian ? appendBE(file, formSize, 4) : appendLE(file, formSize, 4);
    file.insert(file.end(), inner.begin(), inner.end());
    return file;
}

// RIFF/WAVE; the RIFF size counts everything after it unless given.
inline Bytes wavFile(const std::vector<Chunk>& chunks, int64_t riffSize = -1)
{
    return container("RIFF", "WAVE", chunks, false, riffSize);
}

// FORM/AIFF; the form size counts everything after it unless given.
inline Bytes aiffFile(const std::vector<Chunk>& chunks, int64_t formSize = -1, const char* form = "AIFF")
{
    return container("FORM", form, chunks, true, formSize);
}

struct WavFormat
{
    uint16_t tag = 1;
    uint16_t channels = 2;
    uint32_t sampleRate = 48000;
    uint16_t sampleSize = 16;
    // Derived from the others when negative.
    int64_t blockAlign = -1;
    int64_t byteRate = -1;

    uint16_t align() const
    {
        return static_cast<uint16_t>(blockAlign >= 0 ? blockAlign : channels * ((sampleSize + 7) / 8));
    }
    uint32_t rate() const { return static_cast<uint32_t>(byteRate >= 0 ? byteRate : sampleRate * align()); }
};

inline Chunk fmtChunk(const WavFormat& format)
{
    Chunk chunk{"fmt ", {}};
    appendLE(chunk.body, format.tag, 2);
    appendLE(chunk.body, format.channels, 2);
    appendLE(chunk.body, format.sampleRate, 4);
    appendLE(chunk.body, format.rate(), 4);
    appendLE(chunk.body, format.align(), 2);
    appendLE(chunk.body, format.sampleSize, 2);
    return chunk;
}

// KSDATAFORMAT_SUBTYPE_PCM is 1, _IEEE_FLOAT 3.
constexpr uint8_t subFormatGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                           0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// A 40-byte WAVE_FORMAT_EXTENSIBLE chunk with the SubFormat GUID of the given format code.
inline Chunk extensibleFmtChunk(WavFormat format, uint16_t subFormat,
                                const uint8_t* guidTail = subFormatGuidTail)
{
    format.tag = 0xFFFE;
    Chunk chunk = fmtChunk(format);
    appendLE(chunk.body, 22, 2);                // extension size
    appendLE(chunk.body, format.sampleSize, 2); // valid bits
    appendLE(chunk.body, format.channels == 1 ? 0x4 : 0x3, 4);
    appendLE(chunk.body, subFormat, 2);
    chunk.body.insert(chunk.body.end(), guidTail, guidTail + 14);
    return chunk;
}

inline Chunk dataChunk(const Bytes& samples)
{
    return Chunk{"data", samples};
}

// The 80-bit IEEE extended form of a positive value.
inline Bytes extended80(double value)
{
    int exponent = 0;
    const double mantissa =
        std::frexp(value, &exponent); // value = mantissa * 2^exponent, 0.5 <= mantissa < 1
    Bytes bytes;
    appendBE(bytes, static_cast<uint64_t>(exponent - 1 + 16383), 2);
    appendBE(bytes, static_cast<uint64_t>(std::ldexp(mantissa, 64)), 8);
    return bytes;
}

inline Chunk commChunk(uint16_t channels, uint32_t frames, uint16_t sampleSize, const Bytes& rate)
{
    Chunk chunk{"COMM", {}};
    appendBE(chunk.body, channels, 2);
    appendBE(chunk.body, frames, 4);
    appendBE(chunk.body, sampleSize, 2);
    chunk.body.insert(chunk.body.end(), rate.begin(), rate.end());
    return chunk;
}

inline Chunk commChunk(uint16_t channels, uint32_t frames, uint16_t sampleSize, double rate)
{
    return commChunk(channels, frames, sampleSize, extended80(rate));
}

inline Chunk ssndChunk(const Bytes& samples, uint32_t offset = 0, uint32_t blockSize = 0)
{
    Chunk chunk{"SSND", {}};
    appendBE(chunk.body, offset, 4);
    appendBE(chunk.body, blockSize, 4);
    chunk.body.insert(chunk.body.end(), samples.begin(), samples.end());
    return chunk;
}

// A file in a fresh temporary folder, removed with the folder on destruction.
class TemporaryFile
{
public:
    explicit TemporaryFile(const Bytes& bytes, const std::string& name = "input.wav")
    {
        static int counter = 0;
        folder = std::filesystem::temp_directory_path() /
                 ("lowrig-audio-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(folder);
        path = (folder / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~TemporaryFile() { std::filesystem::remove_all(folder); }

    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const char* c_str() const { return path.c_str(); }

private:
    std::filesystem::path folder;
    std::string path;
};

} // namespace AudioFileBuilder
