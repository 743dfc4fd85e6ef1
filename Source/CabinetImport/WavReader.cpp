/*
 * Checks a WAV file and describes where its samples are and how they are coded. checkWavFile walks
 * the chunks, noting the format and the position of the sound data, and judges them only after the
 * walk, so the two chunks may come in either order. Refusals are thrown as waverror values inside
 * the function that readWavFile hands to runReader. Decoding comes after the checks, in
 * deliverSound.
 */
#include "CabinetImport/AudioFileParsing.h"
#include "CabinetImport/AudioFileReader.h"
#include "DeviceData/ByteOrder.h"

#include <cstring>

namespace Tolvane
{
namespace
{
using namespace AudioFileParsing;

constexpr uint16_t pcmTag = 1;
constexpr uint16_t floatTag = 3;
constexpr uint16_t extensibleTag = 0xFFFE;

// The KSDATAFORMAT_SUBTYPE GUIDs of WAVE_FORMAT_EXTENSIBLE share these 14 bytes after the
// 16-bit format code.
constexpr uint8_t subFormatGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                           0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The fields keep the chunk's own values, unchecked; checkWavFile compares them with each other
// later.
struct WavFormat
{
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint32_t byteRate = 0;
    uint16_t blockAlign = 0;
    uint16_t sampleSize = 0;
    // The format code in an extensible chunk's SubFormat; 0 when absent or not a known GUID.
    uint16_t subFormat = 0;
};

constexpr int64_t basicFormatSize = 16;
constexpr int64_t extensibleFormatSize = 40;

// size is the chunk's length with its pad byte. Exactly that many bytes are consumed, whatever
// part of them is understood: a size of 18 reads 16 and skips 2.
WavFormat readFormatChunk(ChunkFile& file, int64_t size)
{
    if (size < basicFormatSize)
        throw waverror::Malformed;
    uint8_t bytes[extensibleFormatSize];
    file.read(bytes, basicFormatSize);
    WavFormat format;
    format.tag = readUInt16LE(bytes);
    format.channels = readUInt16LE(bytes + 2);
    format.sampleRate = readUInt32LE(bytes + 4);
    format.byteRate = readUInt32LE(bytes + 8);
    format.blockAlign = readUInt16LE(bytes + 12);
    format.sampleSize = readUInt16LE(bytes + 14);
    int64_t used = basicFormatSize;
    // An extensible tag in a chunk shorter than 40 bytes leaves subFormat at 0, which codingFor
    // then refuses.
    if (format.tag == extensibleTag && size >= extensibleFormatSize)
    {
        file.read(bytes + basicFormatSize, extensibleFormatSize - basicFormatSize);
        used = extensibleFormatSize;
        // The SubFormat GUID starts at byte 24: two bytes of format code, then the 14 compared
        // with the tail.
        const uint8_t* guid = bytes + 24;
        if (std::memcmp(guid + 2, subFormatGuidTail, sizeof(subFormatGuidTail)) == 0)
            format.subFormat = readUInt16LE(guid);
    }
    file.skip(size - used);
    return format;
}

SampleCoding codingFor(const WavFormat& format)
{
    uint16_t encoding = format.tag;
    if (encoding == extensibleTag)
        encoding = format.subFormat;
    // WAV stores 8-bit PCM unsigned and wider PCM signed.
    if (encoding == pcmTag)
        return format.sampleSize == 8 ? SampleCoding::UnsignedLittleEndian : SampleCoding::SignedLittleEndian;
    if (encoding == floatTag)
        return SampleCoding::FloatLittleEndian;
    throw waverror::UnsupportedEncoding;
}

} // namespace

SoundData AudioFileParsing::checkWavFile(ChunkFile& file)
{
    const int64_t chunkBytes = readContainerHeader(file, "RIFF", "WAVE", false);
    WavFormat format;
    bool haveFormat = false;
    bool haveData = false;
    int64_t dataSize = 0;
    int64_t dataOffset = 0;
    // The function returns how many bytes it consumed of each chunk, pad byte included, for
    // forEachChunk's count against chunkBytes.
    forEachChunk(file, chunkBytes, false,
                 [&](const uint8_t* id, uint32_t size) -> int64_t
                 {
                     if (sameID(id, "fmt "))
                     {
                         format = readFormatChunk(file, evenSize(size));
                         haveFormat = true;
                         return evenSize(size);
                     }
                     if (sameID(id, "data"))
                     {
                         // Seen as signed, a size of 0x80000000 or more is negative, so this
                         // refuses both empty and oversized data. It also keeps the frame count
                         // below within an int.
                         if (static_cast<int32_t>(size) < 1)
                             throw waverror::Malformed;
                         dataSize = size;
                         // The samples are passed over here, as the format may not be known yet;
                         // only their offset is kept.
                         dataOffset = file.skipSoundData(dataSize);
                         haveData = true;
                         return dataSize + skipPadByte(file, size);
                     }
                     return skipChunk(file, size);
                 });

    if (!haveFormat || !haveData)
        throw waverror::Malformed;
    const SampleCoding coding = codingFor(format);
    // This comes before the remainder by channels further down, which a count of 0 would make a
    // division by zero.
    if (format.channels != 1 && format.channels != 2)
        throw waverror::UnsupportedChannels;
    if (!isSupportedRate(format.sampleRate))
        throw waverror::UnsupportedRate;
    if (!isSupportedSampleSize(format.sampleSize) ||
        (coding == SampleCoding::FloatLittleEndian && format.sampleSize != 32))
        throw waverror::UnsupportedSampleSize;
    // The product is taken in 64 bits, as 32 could wrap and match by accident. A rate of 48000
    // with 4-byte frames needs a byteRate of 192000.
    if (format.byteRate != static_cast<uint64_t>(format.sampleRate) * format.blockAlign)
        throw waverror::Malformed;
    // A zero blockAlign has to be refused before the next check divides by it.
    if (format.blockAlign == 0 || format.blockAlign % format.channels != 0)
        throw waverror::Malformed;
    if (dataSize % format.blockAlign != 0)
        throw waverror::Malformed;
    // A frame of any other size has no one reading: 24-bit samples in 4-byte slots, say, would
    // be read as packed samples.
    const int width = sampleWidth(format.sampleSize);
    // With two channels and a width of 3, only a blockAlign of 6 passes.
    if (format.blockAlign != format.channels * width)
        throw waverror::Malformed;
    // Checked here rather than while decoding, so that a file is accepted or refused as a
    // whole, however few of its frames a caller decodes.
    if (coding == SampleCoding::FloatLittleEndian)
        checkFloatsAreFinite(file, dataOffset, dataSize);

    // 192000 data bytes in 4-byte frames give 48000 frames; the checks above leave no remainder.
    return {
        static_cast<int>(format.sampleRate),
        dataOffset,
        {coding, width, format.channels, format.blockAlign, static_cast<int>(dataSize / format.blockAlign)}};
}

bool readWavFile(const char* path, double** left, double** right, int* frames, int* sampleRate, bool* mono,
                 waverror* failure)
{
    return runReader(
        [&]
        {
            ChunkFile file(path);
            deliverSound({left, right, frames, sampleRate, mono}, file, checkWavFile(file));
        },
        failure);
}

bool readWavFile(const char* path, double** left, double** right, int* frames, int* sampleRate, bool* mono)
{
    // With a null failure the caller learns only that the read failed.
    return readWavFile(path, left, right, frames, sampleRate, mono, nullptr);
}

} // namespace Tolvane
