/*
 * Imports cabinets from sound files and compares a checksum of each result with a stored one. One
 * suite takes the committed fixtures, one import per checksum. The other generates noise files in
 * four encodings, and folds the imports of every listed length at one rate into a single checksum.
 * Both go through addImport, so success and samples are hashed the same way. Since the hash covers
 * exact bits, even a rounding difference in one sample fails a test.
 */
#include "AudioFileBuilder.h"
#include "CabinetImport/UserCabinetImporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The cabinets imported from the committed fixtures and from files of many lengths at every rate,
// pinned by checksums of their float bits: the import's results must never drift, however it is
// made faster.

using namespace AudioFileBuilder;
using Samples = std::array<float, Tolvane::TolvaneData::cabinetSampleCount>;

namespace
{

// FNV-1a over the import's success and the bits of every sample.
class Checksum
{
public:
    // Can be called repeatedly to cover several imports, in which case their order affects the
    // value. Hashing bits rather than comparing numbers also tells 0.0 from -0.0.
    void add(bool ok, const Samples& samples)
    {
        addByte(ok ? 1 : 0);
        for (float sample : samples)
        {
            uint32_t bits;
            std::memcpy(&bits, &sample, sizeof(bits));
            // Shifting takes the low byte first on any machine, so the checksum does not depend on
            // the host's byte order.
            for (int i = 0; i < 4; ++i)
                addByte(static_cast<uint8_t>(bits >> (8 * i)));
        }
    }
    uint64_t value() const { return hash; }

private:
    void addByte(uint8_t byte)
    {
        hash ^= byte;
        // The product wraps modulo 2^64, which is well defined for unsigned values and part of the
        // hash. Multiplying before the XOR would give a different hash and invalidate every stored
        // checksum.
        hash *= 0x100000001b3ull;
    }
    uint64_t hash = 0xcbf29ce484222325ull;
};

void addImport(Checksum& checksum, const char* path)
{
    Samples samples;
    // A known starting value keeps the checksum repeatable even for samples that the import leaves
    // unwritten, as may happen when it refuses a file.
    samples.fill(0.25f);
    checksum.add(Tolvane::importCabinet(path, samples).ok, samples);
}

std::string fixturePath(const std::string& name)
{
    const char* data = std::getenv("LOWRIG_TEST_DATA");
    return std::string(data != nullptr ? data : "Tests/Data") + "/Audio/" + name;
}

// A decaying noise burst as 24-bit integers, the same on every machine.
std::vector<int32_t> noiseBurst(int frames, int rate, uint32_t seed)
{
    std::vector<int32_t> samples(static_cast<size_t>(frames));
    uint32_t state = seed;
    for (int i = 0; i < frames; ++i)
    {
        state = state * 1664525u + 1013904223u;
        // The shift leaves 24 bits, 0 to 0xFFFFFF, and the subtraction centres them: the result
        // runs from -8388608 to 8388607, the full signed 24-bit range.
        const int32_t value = static_cast<int32_t>(state >> 8) - 0x800000;
        // The level halves every 1/64 second. At 48000 Hz that is 750 frames, so frames 0 to 749
        // are unshifted and frame 750 is shifted by 1. The limit of 20 is reached at frame 15000;
        // without it the longest file would shift by 266, which is undefined for a 32-bit value.
        samples[static_cast<size_t>(i)] = value >> std::min(20, i / (rate / 64));
    }
    return samples;
}

// The order must match the name table in encodingAndRate, which is indexed by these values.
enum class Encoding
{
    WavInt24Stereo,
    WavInt16Mono,
    WavFloatStereo,
    AiffInt24Stereo,
};

// Builds a complete file in memory. Each channel has its own seed, so swapped or duplicated
// channels would change the result; the mono encoding uses only the first.
Bytes encodedFile(Encoding encoding, int rate, int frames)
{
    const int channels = encoding == Encoding::WavInt16Mono ? 1 : 2;
    const std::vector<int32_t> noise[2] = {noiseBurst(frames, rate, 12345u),
                                           noiseBurst(frames, rate, 67890u)};
    Bytes sound;
    for (size_t i = 0; i < static_cast<size_t>(frames); ++i)
        for (int channel = 0; channel < channels; ++channel)
        {
            const int32_t value = noise[channel][i];
            // Dividing by 2^23 maps the range to -1 up to just below 1. A 24-bit integer fits a
            // float exactly, so the float file carries the same values as the 24-bit ones.
            const float sample = static_cast<float>(value) / 8388608.0f;
            uint32_t floatBits;
            std::memcpy(&floatBits, &sample, sizeof(floatBits));
            switch (encoding)
            {
            case Encoding::WavInt24Stereo:
                // Only the low three bytes are written, which is the value in 24-bit two's
                // complement: -1 becomes FF FF FF.
                appendLE(sound, static_cast<uint32_t>(value), 3);
                break;
            case Encoding::WavInt16Mono:
                // Keeps the upper 16 of the 24 bits, so 0x123456 is written as 0x1234.
                appendLE(sound, static_cast<uint32_t>(value >> 8), 2);
                break;
            case Encoding::WavFloatStereo:
                appendLE(sound, floatBits, 4);
                break;
            case Encoding::AiffInt24Stereo:
                appendBE(sound, static_cast<uint32_t>(value), 3);
                break;
            }
        }
    if (encoding == Encoding::AiffInt24Stereo)
        return aiffFile(
            {commChunk(2, static_cast<uint32_t>(frames), 24, static_cast<double>(rate)), ssndChunk(sound)});
    WavFormat format;
    format.sampleRate = static_cast<uint32_t>(rate);
    format.channels = static_cast<uint16_t>(channels);
    // Size, channels and tag must describe the bytes written above, because fmtChunk derives the
    // frame size from them: 2 channels of 24 bits give 6 bytes.
    format.sampleSize = encoding == Encoding::WavInt16Mono     ? 16
                        : encoding == Encoding::WavFloatStereo ? 32
                                                               : 24;
    format.tag = encoding == Encoding::WavFloatStereo ? 3 : 1;
    return wavFile({fmtChunk(format), dataChunk(sound)});
}

// Lengths around what 1024 samples at 48 kHz need from every rate, and the resampler's 4096-sample
// input blocks, from a single frame to several seconds.
constexpr int lengths[] = {1,    2,    100,  500,  1000, 1023, 1024, 1025, 1100,  1150,  1170,
                           1200, 1300, 2000, 2100, 2150, 2300, 2500, 3000, 3869,  3870,  3871,
                           3990, 4096, 4300, 4330, 4400, 4500, 6000, 8192, 20000, 200000};

} // namespace

struct FixtureChecksum
{
    const char* file;
    uint64_t checksum;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failure would print the struct's raw bytes, including a pointer.
void PrintTo(const FixtureChecksum& row, std::ostream* os)
{
    *os << row.file;
}

std::string fixtureName(const ::testing::TestParamInfo<FixtureChecksum>& row)
{
    std::string name = row.param.file;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

class ImportedFixtures : public ::testing::TestWithParam<FixtureChecksum>
{
};

TEST_P(ImportedFixtures, importToTheCabinetTheyAlwaysGave)
{
    Checksum checksum;
    addImport(checksum, fixturePath(GetParam().file).c_str());
    EXPECT_EQ(checksum.value(), GetParam().checksum) << GetParam().file;
}

// The three refused files share one checksum although they are refused for different reasons: the
// hash takes in only the failure and the array's contents, not the error.
INSTANTIATE_TEST_SUITE_P(
    CommittedFixtures, ImportedFixtures,
    ::testing::Values(FixtureChecksum{"aiff-s16-stereo-48000.aiff", 0x5f0b473da3430f77u},
                      FixtureChecksum{"aiff-s24-stereo-192000.aiff", 0x8c1651b6268a450eu},
                      FixtureChecksum{"aiff-s32-mono-96000.aiff", 0x50e72480d20de714u},
                      FixtureChecksum{"aiff-s8-mono-44100.aiff", 0x786b39734ec8d630u},
                      FixtureChecksum{"aiff-s8-mono-48000.aiff", 0xd0e0ee91bb0b3eecu},
                      FixtureChecksum{"wav-f32-mono-48000.wav", 0xcb008cbcb99ac084u},
                      FixtureChecksum{"wav-f32-stereo-176400.wav", 0xeadd74feb173dc77u},
                      FixtureChecksum{"wav-s16-stereo-48000.wav", 0x89fe5964ce4d6b4bu},
                      FixtureChecksum{"wav-s24-stereo-192000.wav", 0x5b21672bb4a556fcu},
                      FixtureChecksum{"wav-s24-stereo-96000.wav", 0x15688888de50289bu},
                      FixtureChecksum{"wav-s32-mono-88200.wav", 0xd4216617504f38ccu},
                      FixtureChecksum{"wav-u8-mono-44100.wav", 0x772048a5527ec010u},
                      FixtureChecksum{"refused-adpcm-mono-48000.wav", 0xc943eefb5dd7dedfu},
                      FixtureChecksum{"refused-s16-mono-22050.aiff", 0xc943eefb5dd7dedfu},
                      FixtureChecksum{"refused-s16-mono-48000.aifc", 0xc943eefb5dd7dedfu}),
    fixtureName);

// One checksum stands for the imports of all the lengths at this encoding and rate.
struct LengthSweepChecksum
{
    Encoding encoding;
    int rate;
    uint64_t checksum;
};

std::string encodingAndRate(const LengthSweepChecksum& row)
{
    const char* encodings[] = {"WavInt24Stereo", "WavInt16Mono", "WavFloatStereo", "AiffInt24Stereo"};
    return encodings[static_cast<int>(row.encoding)] + std::to_string(row.rate);
}

std::string sweepName(const ::testing::TestParamInfo<LengthSweepChecksum>& row)
{
    return encodingAndRate(row.param);
}

void PrintTo(const LengthSweepChecksum& row, std::ostream* os)
{
    *os << encodingAndRate(row);
}

class ImportedLengths : public ::testing::TestWithParam<LengthSweepChecksum>
{
};

TEST_P(ImportedLengths, importToTheCabinetsTheyAlwaysGave)
{
    const LengthSweepChecksum& sweep = GetParam();
    Checksum checksum;
    // The lengths feed one running hash, so adding, removing or reordering an entry changes every
    // checksum below. A mismatch does not tell which length caused it.
    for (int frames : lengths)
    {
        // The file exists only for this pass of the loop; its destructor removes it before the
        // next length is written.
        const TemporaryFile file(encodedFile(sweep.encoding, sweep.rate, frames));
        addImport(checksum, file.c_str());
    }
    EXPECT_EQ(checksum.value(), sweep.checksum);
}

// The float and AIFF rows repeat the checksums of the 24-bit WAV rows at the same rate, for
// example both at 96000, because the files hold equal sample values. The 16-bit mono rows differ,
// having fewer bits and one channel.
INSTANTIATE_TEST_SUITE_P(
    EveryRate, ImportedLengths,
    ::testing::Values(LengthSweepChecksum{Encoding::WavInt24Stereo, 44100, 0xdf12f0a1110e2303u},
                      LengthSweepChecksum{Encoding::WavInt24Stereo, 48000, 0xcf05216598688e55u},
                      LengthSweepChecksum{Encoding::WavInt24Stereo, 88200, 0xdeb448074ece8b53u},
                      LengthSweepChecksum{Encoding::WavInt24Stereo, 96000, 0x770f4d0a9d8c014bu},
                      LengthSweepChecksum{Encoding::WavInt24Stereo, 176400, 0x446a59a5acd45745u},
                      LengthSweepChecksum{Encoding::WavInt24Stereo, 192000, 0x6f6b5cb07398cc53u},
                      LengthSweepChecksum{Encoding::WavInt16Mono, 44100, 0xa36ae4dcdb7ae1adu},
                      LengthSweepChecksum{Encoding::WavInt16Mono, 192000, 0x404bd3c6fb9d7049u},
                      LengthSweepChecksum{Encoding::WavFloatStereo, 96000, 0x770f4d0a9d8c014bu},
                      LengthSweepChecksum{Encoding::WavFloatStereo, 48000, 0xcf05216598688e55u},
                      LengthSweepChecksum{Encoding::AiffInt24Stereo, 88200, 0xdeb448074ece8b53u},
                      LengthSweepChecksum{Encoding::AiffInt24Stereo, 176400, 0x446a59a5acd45745u}),
    sweepName);
