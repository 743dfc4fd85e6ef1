#pragma once

#include "DeviceData/TolvaneData.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes mono 32-bit float audio files in memory: WAV (IEEE float, with its fact chunk) or AIFF,
// which holds float samples only in its AIFF-C form (compression type "fl32"). Pure functions:
// any thread.

namespace Tolvane
{

enum class AudioFileType
{
    Wav,
    Aiff,
};

std::vector<uint8_t> encodeFloatAudioFile(AudioFileType type, const float* samples, size_t count,
                                          int sampleRate);

// The type a file name asks for by its extension (".wav"; ".aif" or ".aiff"; case ignored), or
// false for any other.
bool audioFileTypeOf(const std::string& fileName, AudioFileType& type);

// The first half of cabinet, the 1024 samples the device plays, as a file at 48 kHz.
std::vector<uint8_t> encodePlayedHalf(const TolvaneData::Cabinet& cabinet, AudioFileType type);

} // namespace Tolvane
