#pragma once

#include "CabinetImport/AudioFileReader.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <vector>

// Pieces shared by the WAV and AIFF readers. Failures are thrown as waverror values and caught by
// the readers themselves; nothing here escapes the reader.

namespace Tolvane
{
namespace AudioFileParsing
{

// A file opened for reading with the C stream functions, closed on destruction.
class ChunkFile
{
public:
    // Throws OpenFailed for a null path, anything but a regular file, or a file that cannot be
    // opened.
    explicit ChunkFile(const char* path);
    ~ChunkFile();

    ChunkFile(const ChunkFile&) = delete;
    ChunkFile& operator=(const ChunkFile&) = delete;

    // Reads exactly count bytes; throws Malformed on a short read.
    void read(void* buffer, size_t count);
    // Moves count bytes forward; throws Malformed when the seek fails.
    void skip(int64_t count);
    // Skips count bytes of sound data and returns where they begin. Throws Malformed when the file
    // does not hold that many bytes after the current position.
    int64_t skipSoundData(int64_t count);
    // Reads exactly count bytes from offset on; throws Malformed when that fails.
    void readAt(int64_t offset, void* buffer, size_t count);

private:
    std::FILE* file = nullptr;
    int64_t length = 0;
    int64_t position = 0;
};

// Chunk sizes are padded to an even count.
inline int64_t evenSize(uint32_t size)
{
    return static_cast<int64_t>(size) + (size & 1u);
}

bool sameID(const uint8_t* id, const char* name);

// Reads the container header (magic, 32-bit size, form type) and returns the bytes of chunks it
// announces: the size less the 4 bytes of the form type. Throws Malformed for another magic or
// form type, or a size below 5.
int64_t readContainerHeader(ChunkFile& file, const char* magic, const char* form, bool bigEndian);

// Calls visit(id, size) for each chunk header while the container announces more bytes; visit
// reads or skips the chunk's body and returns how many bytes of the container it took.
template <typename Visit>
void forEachChunk(ChunkFile& file, int64_t remaining, bool bigEndian, Visit&& visit);

// Skips a chunk's body padded to an even size; returns that size.
int64_t skipChunk(ChunkFile& file, uint32_t size);

// Skips the pad byte that follows a chunk of odd size; returns 1 when there was one, else 0.
int64_t skipPadByte(ChunkFile& file, uint32_t size);

bool isSupportedRate(double rate);
bool isSupportedSampleSize(unsigned bits);
// Bytes per sample for a supported sample size: 8 -> 1, 16 -> 2, 20 and 24 -> 3, 32 -> 4.
int sampleWidth(unsigned bits);

enum class SampleCoding
{
    UnsignedLittleEndian, // offset binary bytes (WAV 8-bit)
    SignedLittleEndian,
    FloatLittleEndian, // IEEE-754 single
    SignedBigEndian,
};

struct SoundLayout
{
    SampleCoding coding;
    int width;       // bytes per sample
    int channels;    // 1 or 2
    int frameStride; // bytes from one frame to the next: channels * width
    int frames;
};

// Where a reader puts its results; see AudioFileReader.h.
struct AudioOutputs
{
    double** left;
    double** right;
    int* frames;
    int* sampleRate;
    bool* mono;

    bool wantsSound() const { return left != nullptr && right != nullptr && frames != nullptr; }
};

// A checked file's sound data: its rate, where it starts in the file (which holds layout.frames *
// layout.frameStride bytes there) and how its frames are coded.
struct SoundData
{
    int sampleRate;
    int64_t offset;
    SoundLayout layout;
};

// Read the headers of a file opened at its start and make every check of the format, leaving the
// sound data unread. Throw the waverror of the first check that fails.
SoundData checkWavFile(ChunkFile& file);
SoundData checkAiffFile(ChunkFile& file);

// Reads size bytes of 32-bit float samples from offset on in small blocks; throws
// NonFiniteSample for a sample that is NaN or infinite.
void checkFloatsAreFinite(ChunkFile& file, int64_t offset, int64_t size);

// Decodes the first frames frames (at most sound.layout.frames) into left and right, frames
// doubles each. The file is read in blocks, so that the only large buffers are the caller's.
void decodeSound(ChunkFile& file, const SoundData& sound, size_t frames, double* left, double* right);

// Writes the sample rate and mono flag where given and, when outputs want the sound, decodes all of
// it into new arrays and stores them and the frame count.
void deliverSound(const AudioOutputs& outputs, ChunkFile& file, const SoundData& sound);

// Runs parse, turning a thrown waverror (or a failed allocation, as Malformed) into false and
// *failure.
template <typename Parse>
bool runReader(Parse&& parse, waverror* failure);

uint32_t readUInt32(const uint8_t* bytes, bool bigEndian);

} // namespace AudioFileParsing
} // namespace Tolvane

template <typename Visit>
void Tolvane::AudioFileParsing::forEachChunk(ChunkFile& file, int64_t remaining, bool bigEndian,
                                             Visit&& visit)
{
    while (remaining > 0)
    {
        uint8_t header[8];
        file.read(header, sizeof(header));
        remaining -= 8;
        remaining -= visit(header, readUInt32(header + 4, bigEndian));
    }
}

template <typename Parse>
bool Tolvane::AudioFileParsing::runReader(Parse&& parse, waverror* failure)
{
    try
    {
        parse();
        return true;
    }
    catch (waverror error)
    {
        if (failure != nullptr)
            *failure = error;
    }
    catch (const std::bad_alloc&)
    {
        if (failure != nullptr)
            *failure = waverror::Malformed;
    }
    return false;
}
