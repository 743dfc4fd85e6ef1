#pragma once

#include <memory>

// Reads impulse-response audio files: uncompressed mono or stereo WAV (RIFF/WAVE: integer PCM,
// 32-bit IEEE float, or either inside WAVE_FORMAT_EXTENSIBLE) and AIFF (FORM/AIFF), at 44100,
// 48000, 88200, 96000, 176400 or 192000 Hz, with 8, 16, 20, 24 or 32-bit samples. A WAV file's
// frames are exactly channels x sample width bytes (its block align), and float samples are
// finite.
//
// The files are untrusted: a refused file gives false, never a crash, a read past the sound data
// or a buffer larger than the file can fill. Any thread may call these functions; they share no
// state, and each call opens its own file.
//
// Outputs (each pointer may be null):
// - left, right: on success, two arrays of *frames doubles in -1..+1 made with new[], owned by
//   the caller from then on (release both with delete[]). A mono file fills both with the same
//   samples; a stereo file puts channel 0 in left and channel 1 in right. Arrays already held
//   there are released (delete[]) before the new ones are stored, so the pointers must be null or
//   hold such arrays. They are untouched on failure.
// - frames: the frame count, written only when the sound data is read.
// - sampleRate, mono: written on success whenever given.
// When any of left, right or frames is null, the reader only checks the file: it decodes nothing
// and allocates nothing (the samples of a float file are still read, to check they are finite).

namespace Tolvane
{

// Why a file was refused.
enum class waverror
{
    OpenFailed = 1,            // null path, not a regular file, or the file cannot be opened
    Malformed = 3,             // wrong magic, short read, bad sizes, missing chunks
    UnsupportedEncoding = 4,   // not integer PCM or 32-bit IEEE float
    UnsupportedChannels = 5,   // not 1 or 2 channels
    UnsupportedRate = 6,       // not one of the six studio rates
    UnsupportedSampleSize = 7, // not 8, 16, 20, 24 or 32 bits (float: not 32)
    NonFiniteSample = 8,       // a float sample that is NaN or infinite
};

// Reads a WAV file; if that fails, reads the same path as an AIFF file. True when either reads.
bool readAudioFile(const char* path, double** left, double** right, int* frames, int* sampleRate, bool* mono);

// Little-endian RIFF/WAVE. True on success.
bool readWavFile(const char* path, double** left, double** right, int* frames, int* sampleRate, bool* mono);

// Big-endian FORM/AIFF (not AIFF-C). True on success.
bool readAiffFile(const char* path, double** left, double** right, int* frames, int* sampleRate, bool* mono);

// The same readers, which also store in *failure (when not null) why a file was refused; *failure
// is untouched on success.
bool readWavFile(const char* path, double** left, double** right, int* frames, int* sampleRate, bool* mono,
                 waverror* failure);
bool readAiffFile(const char* path, double** left, double** right, int* frames, int* sampleRate, bool* mono,
                  waverror* failure);

namespace AudioFileParsing
{
struct CheckedFile;
}

// An accepted file kept open, for callers that need only its first frames: it makes every check
// of readAudioFile but decodes only what is asked for. One thread at a time.
class AudioFileFrames
{
public:
    // Checks path as readAudioFile does: as a WAV file, then as an AIFF file.
    explicit AudioFileFrames(const char* path);
    ~AudioFileFrames();

    AudioFileFrames(const AudioFileFrames&) = delete;
    AudioFileFrames& operator=(const AudioFileFrames&) = delete;

    // Whether the file was accepted; the rate and frame count are 0 when not.
    bool isOpen() const { return checked != nullptr; }
    int getSampleRate() const { return sampleRate; }
    int getFrameCount() const { return frameCount; }
    bool isStereo() const { return channels == 2; }

    // Decodes the first count frames (0 <= count <= getFrameCount()) into left and right, count
    // doubles each and owned by the caller, as readAudioFile would. False when the file is not open
    // or can no longer be read.
    bool readFirstFrames(int count, double* left, double* right);

private:
    std::unique_ptr<AudioFileParsing::CheckedFile> checked;
    int sampleRate = 0;
    int frameCount = 0;
    int channels = 0;
};

} // namespace Tolvane
