/*
 * Supplies the chunk reading and sample decoding that sound file readers build on. ChunkFile moves
 * forward through a file, throws on failure and tracks its position, so that a size named in the
 * file can be checked before memory is reserved for it. deliverSound then turns the raw frames
 * into one array of doubles per side.
 */
#include "AudioFileParsing.h"

#include "ByteOrder.h"

#include <cstring>
#include <memory>

namespace Tolvane
{
namespace AudioFileParsing
{

ChunkFile::ChunkFile(const char* path)
{
    if (path == nullptr)
        throw waverror::OpenFailed;
    file = std::fopen(path, "rb");
    if (file == nullptr)
        throw waverror::OpenFailed;
    // The length bounds every buffer made from a size in the file.
    if (std::fseek(file, 0, SEEK_END) != 0 || (length = std::ftell(file)) < 0 ||
        std::fseek(file, 0, SEEK_SET) != 0)
    {
        // A constructor that throws gets no destructor call, so the file has to be closed here.
        std::fclose(file);
        throw waverror::Malformed;
    }
}

ChunkFile::~ChunkFile()
{
    std::fclose(file);
}

void ChunkFile::read(void* buffer, size_t count)
{
    if (std::fread(buffer, 1, count, file) != count)
        throw waverror::Malformed;
    position += static_cast<int64_t>(count);
}

void ChunkFile::skip(int64_t count)
{
    // Seeking past the end can succeed; position then exceeds length, and the next requireBytes
    // throws.
    if (count < 0 || std::fseek(file, static_cast<long>(count), SEEK_CUR) != 0)
        throw waverror::Malformed;
    position += count;
}

void ChunkFile::requireBytes(int64_t count) const
{
    // Subtracting from length avoids the overflow that position + count could have with a huge
    // count.
    if (count < 0 || count > length - position)
        throw waverror::Malformed;
}

std::vector<uint8_t> ChunkFile::readSoundData(int64_t count)
{
    requireBytes(count);
    std::vector<uint8_t> data(static_cast<size_t>(count));
    read(data.data(), data.size());
    return data;
}

bool sameId(const uint8_t* id, const char* name)
{
    // Exactly four bytes are compared, so a shorter name needs its padding, as in "fmt ".
    return std::memcmp(id, name, 4) == 0;
}

bool isSupportedRate(double rate)
{
    for (double supported : {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0})
        if (rate == supported)
            return true;
    return false;
}

bool isSupportedSampleSize(unsigned bits)
{
    return bits == 8 || bits == 16 || bits == 20 || bits == 24 || bits == 32;
}

int sampleWidth(unsigned bits)
{
    // Rounds up to whole bytes: 20 bits give 27 / 8 = 3.
    return static_cast<int>((bits + 7) / 8);
}

void reportFormat(const AudioOutputs& outputs, int sampleRate, int channels)
{
    if (outputs.sampleRate != nullptr)
        *outputs.sampleRate = sampleRate;
    if (outputs.mono != nullptr)
        *outputs.mono = channels == 1;
}

namespace
{

int32_t signExtend(uint32_t value, int bits)
{
    // value must have no bits set above its width. For 8 bits, 0xFF ^ 0x80 is 0x7F, and
    // subtracting 0x80 wraps to -1.
    const uint32_t sign = 1u << (bits - 1);
    return static_cast<int32_t>((value ^ sign) - sign);
}

double decodeSample(const uint8_t* p, SampleCoding coding, int width)
{
    uint32_t raw = 0;
    switch (coding)
    {
    case SampleCoding::UnsignedLittleEndian:
        // Unsigned samples are centred on 128: 0 gives -1.0, 128 gives 0.0 and 255 about 0.992.
        return (static_cast<int>(p[0]) - 128) / 128.0;
    case SampleCoding::FloatLittleEndian:
        return readFloatLE(p);
    case SampleCoding::SignedLittleEndian:
        // Starts at the last byte, the most significant: 00 80 becomes 0x8000, then -32768, and
        // -1.0 after scaling.
        for (int i = width - 1; i >= 0; --i)
            raw = (raw << 8) | p[i];
        break;
    case SampleCoding::SignedBigEndian:
        for (int i = 0; i < width; ++i)
            raw = (raw << 8) | p[i];
        break;
    }
    // 2^(bits - 1): 128, 32768, 8388608 or 2147483648.
    const double fullScale = static_cast<double>(1u << (8 * width - 1));
    return signExtend(raw, 8 * width) / fullScale;
}

void releaseArrays(double** left, double** right)
{
    // Both sides may point to one shared array, which must be deleted once.
    if (*left != *right)
        delete[] * right;
    delete[] * left;
    *left = nullptr;
    *right = nullptr;
}

} // namespace

void deliverSound(const AudioOutputs& outputs, const uint8_t* data, const SoundLayout& layout)
{
    const auto frames = static_cast<size_t>(layout.frames);
    // The owners free the new arrays if an allocation throws, leaving the caller's old ones
    // untouched.
    std::unique_ptr<double[]> left(new double[frames]);
    std::unique_ptr<double[]> right(new double[frames]);
    for (size_t frame = 0; frame < frames; ++frame)
    {
        const uint8_t* p = data + frame * static_cast<size_t>(layout.frameStride);
        left[frame] = decodeSample(p, layout.coding, layout.width);
        right[frame] =
            layout.channels == 1 ? left[frame] : decodeSample(p + layout.width, layout.coding, layout.width);
    }
    // The old arrays go only after decoding is done; the caller then owns the new ones and frees
    // them with delete[].
    releaseArrays(outputs.left, outputs.right);
    *outputs.left = left.release();
    *outputs.right = right.release();
    *outputs.frames = layout.frames;
}

} // namespace AudioFileParsing
} // namespace Tolvane
