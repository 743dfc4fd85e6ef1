/*
 * Holds the steps for moving through a file of chunks, checking what its headers claim, and
 * turning samples into doubles. ChunkFile keeps its own count of the position, which lets readAt
 * leave out needless seeks and skipSoundData compare against the file's length. deliverSound comes
 * last: it relies on a SoundData whose layout has already been checked, and decodeSound reads the
 * frames in blocks and picks a decoder by coding and width. Failures are thrown as waverror
 * values.
 */
#include "CabinetImport/AudioFileParsing.h"

#include "DeviceData/ByteOrder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace Tolvane
{
namespace AudioFileParsing
{

ChunkFile::ChunkFile(const char* path)
{
    // Folders, pipes and devices are no impulse files, and opening a pipe could wait forever.
    std::error_code error;
    if (path == nullptr || !std::filesystem::is_regular_file(path, error))
        throw waverror::OpenFailed;
    file = std::fopen(path, "rb");
    if (file == nullptr)
        throw waverror::OpenFailed;
    // The length bounds every buffer made from a size in the file.
    if (std::fseek(file, 0, SEEK_END) != 0 || (length = std::ftell(file)) < 0 ||
        std::fseek(file, 0, SEEK_SET) != 0)
    {
        // The destructor does not run when a constructor throws, so the file is closed here.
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
    // A seek past the end can succeed, so this does not prove that the bytes exist; skipSoundData
    // does, by comparing with the length first.
    if (count < 0 || std::fseek(file, static_cast<long>(count), SEEK_CUR) != 0)
        throw waverror::Malformed;
    position += count;
}

// Returns where the data begins, for a later readAt. The claim is held against what is left: with
// a length of 100 and a position of 60, at most 40 bytes are accepted.
int64_t ChunkFile::skipSoundData(int64_t count)
{
    if (count < 0 || count > length - position)
        throw waverror::Malformed;
    const int64_t start = position;
    skip(count);
    return start;
}

void ChunkFile::readAt(int64_t offset, void* buffer, size_t count)
{
    if (offset != position)
    {
        if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0)
            throw waverror::Malformed;
        position = offset;
    }
    read(buffer, count);
}

bool sameID(const uint8_t* id, const char* name)
{
    return std::memcmp(id, name, 4) == 0;
}

uint32_t readUInt32(const uint8_t* bytes, bool bigEndian)
{
    if (!bigEndian)
        return readUInt32LE(bytes);
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3];
}

int64_t readContainerHeader(ChunkFile& file, const char* magic, const char* form, bool bigEndian)
{
    uint8_t header[12];
    file.read(header, sizeof(header));
    if (!sameID(header, magic) || !sameID(header + 8, form))
        throw waverror::Malformed;
    const uint32_t size = readUInt32(header + 4, bigEndian);
    // The size counts the four bytes of the form name, so 5 is the least that leaves anything for
    // chunks; a size of 104 returns 100.
    if (size < 5)
        throw waverror::Malformed;
    return static_cast<int64_t>(size) - 4;
}

int64_t skipChunk(ChunkFile& file, uint32_t size)
{
    file.skip(evenSize(size));
    return evenSize(size);
}

int64_t skipPadByte(ChunkFile& file, uint32_t size)
{
    if ((size & 1u) == 0)
        return 0;
    file.skip(1);
    return 1;
}

bool isSupportedRate(double rate)
{
    // The comparison is exact, so a rate must already be a whole number; NaN matches nothing.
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
    // Rounds up to whole bytes: 20 bits take 3.
    return static_cast<int>((bits + 7) / 8);
}

namespace
{

// A signed integer sample of width bytes, left-justified in 32 bits.
template <int width, bool bigEndian>
int32_t justifiedSample(const uint8_t* p)
{
    uint32_t raw = 0;
    // The most significant byte goes to the top and unfilled low bytes stay 0. The bytes 0x12 0x34
    // give 0x12340000 as big-endian and 0x34120000 as little-endian.
    for (int i = 0; i < width; ++i)
        raw |= static_cast<uint32_t>(p[bigEndian ? i : width - 1 - i]) << (8 * (3 - i));
    return static_cast<int32_t>(raw);
}

template <int width, bool bigEndian>
double signedSample(const uint8_t* p)
{
    // 2^31 for every width, since the sample is left-justified; exact, as a power of two.
    return justifiedSample<width, bigEndian>(p) * (1.0 / 2147483648.0);
}

// Unsigned bytes have their middle at 128: 0 gives -1.0, 128 gives 0.0 and 255 gives 0.9921875.
double unsignedByteSample(const uint8_t* p)
{
    return (static_cast<int>(p[0]) - 128) * (1.0 / 128);
}

double floatSample(const uint8_t* p)
{
    return readFloatLE(p);
}

template <typename Decode>
void decodeFrames(const uint8_t* data, size_t frames, const SoundLayout& layout, double* left, double* right,
                  Decode decode)
{
    const auto stride = static_cast<size_t>(layout.frameStride);
    // A single channel is written to both sides, so left and right are both filled either way.
    if (layout.channels == 1)
        for (size_t frame = 0; frame < frames; ++frame)
            left[frame] = right[frame] = decode(data + frame * stride);
    else
        for (size_t frame = 0; frame < frames; ++frame)
        {
            left[frame] = decode(data + frame * stride);
            right[frame] = decode(data + frame * stride + layout.width);
        }
}

template <bool bigEndian>
void decodeSigned(const uint8_t* data, size_t frames, const SoundLayout& layout, double* left, double* right)
{
    switch (layout.width)
    {
    case 1:
        return decodeFrames(data, frames, layout, left, right,
                            [](const uint8_t* p) { return signedSample<1, bigEndian>(p); });
    case 2:
        return decodeFrames(data, frames, layout, left, right,
                            [](const uint8_t* p) { return signedSample<2, bigEndian>(p); });
    case 3:
        return decodeFrames(data, frames, layout, left, right,
                            [](const uint8_t* p) { return signedSample<3, bigEndian>(p); });
    // Any width other than 1 to 3 is read as 4 bytes, so the width must be checked beforehand.
    default:
        return decodeFrames(data, frames, layout, left, right,
                            [](const uint8_t* p) { return signedSample<4, bigEndian>(p); });
    }
}

// The caller may hold one array in both places.
void releaseArrays(double** left, double** right)
{
    // Each must be null or come from new[]; deleting null does nothing.
    double* heldLeft = *left;
    double* heldRight = *right;
    if (heldRight != heldLeft)
        delete[] heldRight;
    delete[] heldLeft;
    *left = nullptr;
    *right = nullptr;
}

void decodeBlock(const uint8_t* data, size_t frames, const SoundLayout& layout, double* left, double* right)
{
    switch (layout.coding)
    {
    case SampleCoding::UnsignedLittleEndian:
        return decodeFrames(data, frames, layout, left, right,
                            [](const uint8_t* p) { return unsignedByteSample(p); });
    case SampleCoding::FloatLittleEndian:
        return decodeFrames(data, frames, layout, left, right,
                            [](const uint8_t* p) { return floatSample(p); });
    case SampleCoding::SignedLittleEndian:
        return decodeSigned<false>(data, frames, layout, left, right);
    case SampleCoding::SignedBigEndian:
        return decodeSigned<true>(data, frames, layout, left, right);
    }
}

} // namespace

void checkFloatsAreFinite(ChunkFile& file, int64_t offset, int64_t size)
{
    // 4096 is a multiple of 4, so no float is split between two blocks. Up to three bytes left
    // over at the end are not looked at.
    uint8_t block[4096];
    for (int64_t done = 0; done < size;)
    {
        const auto count = static_cast<size_t>(std::min<int64_t>(sizeof(block), size - done));
        file.readAt(offset + done, block, count);
        for (size_t i = 0; i + 4 <= count; i += 4)
            if (!std::isfinite(readFloatLE(block + i)))
                throw waverror::NonFiniteSample;
        done += static_cast<int64_t>(count);
    }
}

void decodeSound(ChunkFile& file, const SoundData& sound, size_t frames, double* left, double* right)
{
    const auto stride = static_cast<size_t>(sound.layout.frameStride);
    // As many whole frames as fit in 64 KiB, and at least one: a stride of 6 gives 10922 frames,
    // or 65532 bytes. The stride must not be 0.
    const size_t framesPerBlock = std::max<size_t>(1, 65536 / stride);
    std::vector<uint8_t> block(std::min(framesPerBlock, frames) * stride);
    for (size_t first = 0; first < frames; first += framesPerBlock)
    {
        const size_t count = std::min(framesPerBlock, frames - first);
        file.readAt(sound.offset + static_cast<int64_t>(first * stride), block.data(), count * stride);
        decodeBlock(block.data(), count, sound.layout, left + first, right + first);
    }
}

void deliverSound(const AudioOutputs& outputs, ChunkFile& file, const SoundData& sound)
{
    // Rate and channel kind are given even when no sound is wanted, each only where its pointer is
    // set.
    if (outputs.sampleRate != nullptr)
        *outputs.sampleRate = sound.sampleRate;
    if (outputs.mono != nullptr)
        *outputs.mono = sound.layout.channels == 1;
    if (!outputs.wantsSound())
        return;
    const auto frames = static_cast<size_t>(sound.layout.frames);
    // The new arrays are filled before the old ones are freed: if reading throws, the unique_ptrs
    // clean up and the caller's arrays and frame count stay as they were. Nothing after
    // releaseArrays can throw, and the caller then owns both arrays.
    std::unique_ptr<double[]> left(new double[frames]);
    std::unique_ptr<double[]> right(new double[frames]);
    decodeSound(file, sound, frames, left.get(), right.get());
    releaseArrays(outputs.left, outputs.right);
    *outputs.left = left.release();
    *outputs.right = right.release();
    *outputs.frames = sound.layout.frames;
}

} // namespace AudioFileParsing
} // namespace Tolvane
