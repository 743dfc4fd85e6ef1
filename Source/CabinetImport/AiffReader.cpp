/*
 * Reads AIFF sound into two arrays of doubles. readAiffFile opens a ChunkFile and hands it to
 * checkAiffFile, which walks the chunks and notes the format and where the samples lie. Both are
 * judged together only after the walk, because COMM and SSND may come in either order.
 * deliverSound then goes back to the noted offset to decode. Trouble found on the way is thrown as
 * a waverror inside runReader.
 */
#include "CabinetImport/AudioFileParsing.h"
#include "CabinetImport/AudioFileReader.h"

#include <climits>
#include <cmath>

namespace Tolvane
{
namespace
{
using namespace AudioFileParsing;

uint16_t readUInt16BE(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

uint32_t readUInt32BE(const uint8_t* p)
{
    return readUInt32(p, true);
}

// An 80-bit IEEE extended value (the COMM sample rate), rounded to the nearest integer. Only
// exponents that can hold a plausible rate are accepted.
double readExtendedRate(const uint8_t* p)
{
    const int exponent = readUInt16BE(p) & 0x7FFF;
    if (exponent == 0 || exponent == 0x7FFF || exponent < 0x3C00 || exponent > 0x43FE)
        throw waverror::Malformed;
    const uint64_t mantissa = (static_cast<uint64_t>(readUInt32BE(p + 2)) << 32) | readUInt32BE(p + 6);
    // The top mantissa bit is the explicit 1 of the extended format, so it is masked off and added
    // back as 1.0. For 48000 the exponent is 0x400E, that is 2^15, and the fraction 0.46484375:
    // 1.46484375 * 32768 = 48000.
    const double fraction = std::ldexp(static_cast<double>(mantissa & 0x7FFFFFFFFFFFFFFFull), -63);
    double value = std::ldexp(1.0 + fraction, exponent - 16383);
    if (p[0] & 0x80)
        value = -value;
    // isSupportedRate compares exactly, so the rate has to be a whole number.
    return std::floor(value + 0.5);
}

struct AiffFormat
{
    uint16_t channels = 0;
    uint32_t frames = 0;
    uint16_t sampleSize = 0;
    double sampleRate = 0.0;
};

constexpr int64_t commonSize = 18;
constexpr int64_t soundHeaderSize = 8;

AiffFormat readCommonChunk(ChunkFile& file, int64_t size)
{
    if (size < commonSize)
        throw waverror::Malformed;
    uint8_t bytes[commonSize];
    file.read(bytes, sizeof(bytes));
    AiffFormat format;
    format.channels = readUInt16BE(bytes);
    format.frames = readUInt32BE(bytes + 2);
    format.sampleSize = readUInt16BE(bytes + 6);
    format.sampleRate = readExtendedRate(bytes + 8);
    // Leaves the file at the end of the chunk, in step with the size the caller reports.
    file.skip(size - commonSize);
    return format;
}

} // namespace

SoundData AudioFileParsing::checkAiffFile(ChunkFile& file)
{
    const int64_t chunkBytes = readContainerHeader(file, "FORM", "AIFF", true);
    AiffFormat format;
    bool haveCommon = false;
    bool haveSound = false;
    int64_t soundSize = 0;
    int64_t soundOffset = 0;
    // Each branch returns how many body bytes it moved past, which must match where the file now
    // stands.
    forEachChunk(file, chunkBytes, true,
                 [&](const uint8_t* id, uint32_t size) -> int64_t
                 {
                     if (sameID(id, "COMM"))
                     {
                         format = readCommonChunk(file, evenSize(size));
                         haveCommon = true;
                         return evenSize(size);
                     }
                     if (sameID(id, "SSND"))
                     {
                         uint8_t soundHeader[soundHeaderSize];
                         file.read(soundHeader, sizeof(soundHeader));
                         // Offset and block size must both be 0, so the samples start right after
                         // this header.
                         if (readUInt32BE(soundHeader) != 0 || readUInt32BE(soundHeader + 4) != 0)
                             throw waverror::Malformed;
                         // The chunk size counts the 8 header bytes too: 608 leaves 600 bytes of
                         // samples.
                         soundSize = static_cast<int64_t>(size) - soundHeaderSize;
                         if (soundSize < 1)
                             throw waverror::Malformed;
                         soundOffset = file.skipSoundData(soundSize);
                         haveSound = true;
                         // The pad byte after odd-sized data belongs to the form like any other byte.
                         return static_cast<int64_t>(size) + skipPadByte(file, size);
                     }
                     return skipChunk(file, size);
                 });

    if (!haveCommon || !haveSound)
        throw waverror::Malformed;
    if (format.channels != 1 && format.channels != 2)
        throw waverror::UnsupportedChannels;
    if (!isSupportedRate(format.sampleRate))
        throw waverror::UnsupportedRate;
    if (!isSupportedSampleSize(format.sampleSize))
        throw waverror::UnsupportedSampleSize;
    const int width = sampleWidth(format.sampleSize);
    const int frameSize = format.channels * width;
    // The count must fit the layout's int, and the samples must really be there: 600 bytes of
    // 24-bit stereo, at 6 bytes a frame, hold 100 frames, so 101 is refused. Extra bytes are let
    // through.
    if (format.frames > static_cast<uint32_t>(INT_MAX) || soundSize / frameSize < format.frames)
        throw waverror::Malformed;

    return {
        static_cast<int>(format.sampleRate),
        soundOffset,
        {SampleCoding::SignedBigEndian, width, format.channels, frameSize, static_cast<int>(format.frames)}};
}

bool readAiffFile(const char* path, double** left, double** right, int* frames, int* sampleRate, bool* mono,
                  waverror* failure)
{
    return runReader(
        [&]
        {
            ChunkFile file(path);
            deliverSound({left, right, frames, sampleRate, mono}, file, checkAiffFile(file));
        },
        failure);
}

bool readAiffFile(const char* path, double** left, double** right, int* frames, int* sampleRate, bool* mono)
{
    return readAiffFile(path, left, right, frames, sampleRate, mono, nullptr);
}

} // namespace Tolvane
