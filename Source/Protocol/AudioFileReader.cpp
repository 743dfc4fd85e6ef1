/*
 * Tries the file as WAV first, and as AIFF only when the WAV reader returns false.
 */
#include "AudioFileReader.h"

namespace Tolvane
{

bool readAudioFile(const char* path, double** left, double** right, int* frames, int* sampleRate, bool* mono)
{
    return readWavFile(path, left, right, frames, sampleRate, mono) ||
           readAiffFile(path, left, right, frames, sampleRate, mono);
}

} // namespace Tolvane
