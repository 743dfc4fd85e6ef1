/*
 * Tries a path as WAV and then as AIFF, either decoding it whole or keeping the checked file open.
 * In the second form the constructor runs the format checks, and readFirstFrames later decodes
 * from the same open file with the layout they returned.
 */
#include "CabinetImport/AudioFileReader.h"

#include "CabinetImport/AudioFileParsing.h"

namespace Tolvane
{

bool readAudioFile(const char* path, double** left, double** right, int* frames, int* sampleRate, bool* mono)
{
    return readWavFile(path, left, right, frames, sampleRate, mono) ||
           readAiffFile(path, left, right, frames, sampleRate, mono);
}

namespace AudioFileParsing
{
struct CheckedFile
{
    CheckedFile(const char* path, SoundData (*check)(ChunkFile&)) : file(path), sound(check(file)) {}

    // Declared before sound because members are initialised in declaration order and check reads
    // from the open file.
    ChunkFile file;
    SoundData sound;
};
} // namespace AudioFileParsing

AudioFileFrames::AudioFileFrames(const char* path)
{
    using namespace AudioFileParsing;
    // Each attempt opens the path afresh, so the AIFF check starts at the beginning of the file.
    for (auto check : {checkWavFile, checkAiffFile})
        if (runReader([&] { checked = std::make_unique<CheckedFile>(path, check); }, nullptr))
            break;
    if (checked != nullptr)
    {
        sampleRate = checked->sound.sampleRate;
        frameCount = checked->sound.layout.frames;
        channels = checked->sound.layout.channels;
    }
}

AudioFileFrames::~AudioFileFrames() = default;

bool AudioFileFrames::readFirstFrames(int count, double* left, double* right)
{
    if (checked == nullptr || count < 0 || count > frameCount)
        return false;
    return AudioFileParsing::runReader(
        [&] { decodeSound(checked->file, checked->sound, static_cast<size_t>(count), left, right); },
        nullptr);
}

} // namespace Tolvane
