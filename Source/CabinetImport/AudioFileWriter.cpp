/*
 * Builds whole mono float audio files in a byte vector, WAV in little-endian order and AIFF-C in
 * big-endian. Chunks are appended in turn as an ID, a size and a body, and as nothing is patched
 * afterwards, a size must be known before its bytes are written. encodePlayedHalf passes a
 * cabinet's samples to encodeFloatAudioFile, which picks the layout; audioFileTypeOf finds the
 * type from a file name.
 */
#include "CabinetImport/AudioFileWriter.h"

#include "CabinetImport/UserCabinetImporter.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace Tolvane
{
namespace
{

using Bytes = std::vector<uint8_t>;

void appendLE(Bytes& bytes, uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void appendBE(Bytes& bytes, uint64_t value, int width)
{
    for (int i = width - 1; i >= 0; --i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void appendID(Bytes& bytes, const char* id)
{
    bytes.insert(bytes.end(), id, id + 4);
}

uint32_t floatBits(float value)
{
    // Copying the bytes gets the bit pattern without breaking the aliasing rules: 1.0f gives
    // 0x3F800000, which the append functions then put in the file's byte order.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// A positive whole number as an 80-bit IEEE extended value: sign and exponent, then the
// mantissa with its leading one explicit.
void appendExtended(Bytes& bytes, uint32_t value)
{
    // Finds the highest set bit, which becomes the explicit leading one at bit 63 of the mantissa.
    // For 48000 that is bit 15, so the exponent field is 16383 + 15 = 16398 and the mantissa 48000
    // << 48.
    int exponent = 31;
    while ((value & (1u << exponent)) == 0)
        --exponent;
    appendBE(bytes, static_cast<uint64_t>(16383 + exponent), 2);
    appendBE(bytes, static_cast<uint64_t>(value) << (63 - exponent), 8);
}

Bytes wavFile(const float* samples, size_t count, int sampleRate)
{
    const uint32_t dataSize = static_cast<uint32_t>(count * 4);
    Bytes bytes;
    appendID(bytes, "RIFF");
    // Counts everything after this field: the form type, then each chunk with its 8-byte header.
    // For 1024 samples dataSize is 4096, this is 4146 and the file is 4154 bytes long.
    appendLE(bytes, 4 + (8 + 18) + (8 + 4) + (8 + dataSize), 4);
    appendID(bytes, "WAVE");
    appendID(bytes, "fmt ");
    appendLE(bytes, 18, 4);
    appendLE(bytes, 3, 2); // WAVE_FORMAT_IEEE_FLOAT
    appendLE(bytes, 1, 2);
    appendLE(bytes, static_cast<uint32_t>(sampleRate), 4);
    appendLE(bytes, static_cast<uint32_t>(sampleRate) * 4, 4);
    appendLE(bytes, 4, 2);
    appendLE(bytes, 32, 2);
    appendLE(bytes, 0, 2);
    appendID(bytes, "fact");
    appendLE(bytes, 4, 4);
    appendLE(bytes, count, 4);
    appendID(bytes, "data");
    appendLE(bytes, dataSize, 4);
    for (size_t i = 0; i < count; ++i)
        appendLE(bytes, floatBits(samples[i]), 4);
    return bytes;
}

Bytes aiffFile(const float* samples, size_t count, int sampleRate)
{
    // The compression name as a Pascal string, padded to an even length.
    const std::string name = "32-bit floating point";
    Bytes common;
    appendBE(common, 1, 2);
    appendBE(common, count, 4);
    appendBE(common, 32, 2);
    appendExtended(common, static_cast<uint32_t>(sampleRate));
    appendID(common, "fl32");
    common.push_back(static_cast<uint8_t>(name.size()));
    common.insert(common.end(), name.begin(), name.end());
    // The 22 bytes before the name's length byte are even, so padding the chunk also pads the
    // string. This name gives 22 + 1 + 21 = 44, already even; a name of even length would need the
    // pad.
    if (common.size() % 2 != 0)
        common.push_back(0);

    const uint32_t soundSize = static_cast<uint32_t>(8 + count * 4);
    Bytes bytes;
    appendID(bytes, "FORM");
    appendBE(bytes, 4 + (8 + 4) + (8 + common.size()) + (8 + soundSize), 4);
    appendID(bytes, "AIFC");
    appendID(bytes, "FVER");
    appendBE(bytes, 4, 4);
    appendBE(bytes, 0xA2805140u, 4); // AIFF-C version 1
    appendID(bytes, "COMM");
    appendBE(bytes, common.size(), 4);
    bytes.insert(bytes.end(), common.begin(), common.end());
    appendID(bytes, "SSND");
    appendBE(bytes, soundSize, 4);
    appendBE(bytes, 0, 8); // offset and block size
    for (size_t i = 0; i < count; ++i)
        appendBE(bytes, floatBits(samples[i]), 4);
    return bytes;
}

} // namespace

std::vector<uint8_t> encodeFloatAudioFile(AudioFileType type, const float* samples, size_t count,
                                          int sampleRate)
{
    return type == AudioFileType::Wav ? wavFile(samples, count, sampleRate)
                                      : aiffFile(samples, count, sampleRate);
}

bool audioFileTypeOf(const std::string& fileName, AudioFileType& type)
{
    // Only the text after the last dot counts, so "a.b.WAV" is a WAV file. When false is returned,
    // type is left as it was.
    const size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = fileName.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "wav")
        type = AudioFileType::Wav;
    else if (extension == "aif" || extension == "aiff")
        type = AudioFileType::Aiff;
    else
        return false;
    return true;
}

std::vector<uint8_t> encodePlayedHalf(const TolvaneData::Cabinet& cabinet, AudioFileType type)
{
    return encodeFloatAudioFile(type, cabinet.samples.data(), cabinetImpulseLength, cabinetSampleRate);
}

} // namespace Tolvane
