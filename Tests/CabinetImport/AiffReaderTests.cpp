/*
 * Runs the AIFF reader over files that are assembled in memory, chunk by chunk. One table lists
 * files that must decode, with the rate, mono flag and samples expected; the other lists files
 * that must be refused, with the error code for each. Small helpers build big-endian samples, raw
 * rates and whole files, so a row can depart from a valid file in a chosen detail. The last tests
 * go through readAudioFile, the entry point for more than one format, and cover its output
 * arguments.
 */
#include "AudioFileBuilder.h"
#include "DecodedAudio.h"
#include "ReaderCases.h"

#include <gtest/gtest.h>

using namespace AudioFileBuilder;
using Tolvane::waverror;

namespace
{

// The cast keeps the two's complement bits, so -1000 in two bytes becomes FC 18. Values may also
// be given as plain bit patterns, such as 0x800000 for the 24-bit minimum.
Bytes samplesBE(std::initializer_list<int64_t> values, int width)
{
    Bytes bytes;
    for (int64_t value : values)
        appendBE(bytes, static_cast<uint64_t>(value), width);
    return bytes;
}

// Builds the 80-bit extended float that AIFF uses for the rate: a sign bit, 15 exponent bits with
// a bias of 0x3FFF, then a mantissa whose top bit is the integer part. The default mantissa stands
// for 48000 when the exponent is 0x400E, so a row can spoil sign or exponent alone.
Bytes rawRate(uint16_t signAndExponent, uint64_t mantissa = 0xBB80000000000000ull)
{
    Bytes bytes;
    appendBE(bytes, signAndExponent, 2);
    appendBE(bytes, mantissa, 8);
    return bytes;
}

// 16-bit stereo at 48 kHz, two frames.
const Bytes stereoFrames = samplesBE({1000, -1000, 2000, -2000}, 2);

// Nothing checks that the samples fit the channels, frames and bits given, and rows rely on this
// to describe more or less sound data than the file holds. The default samples fit two 16-bit
// stereo frames.
Bytes plainAiff(uint16_t channels, uint32_t frames, uint16_t bits, double rate,
                const Bytes& samples = stereoFrames)
{
    return aiffFile({commChunk(channels, frames, bits, rate), ssndChunk(samples)});
}

} // namespace

class AiffDecoding : public ::testing::TestWithParam<DecodingCase>
{
};

// Samples are divided by 2^(bits - 1), so the minimum is exactly -1.0 and the maximum stays just
// below 1.0: in 8 bits, 0x80 gives -1.0 and 0x7F gives 127/128. A mono file must fill both
// channels, which is why its rows list the same values twice.
TEST_P(AiffDecoding, readsTheSamplesOfTheTable)
{
    expectDecodes(Tolvane::readAiffFile, GetParam(), "input.aiff");
}

// 20-bit samples sit at the top of three bytes, so 0xC00000 is read like a 24-bit value, -4194304
// / 8388608 = -0.5. Rates round to the nearest whole number: 44099.6 gives 44100, 176400.49 gives
// 176400. Three 8-bit samples make an odd SSND body of 8 + 3 = 11 bytes, which needs a pad byte.
// The form size may include that pad or not; the row with 4 + 26 + 8 + 11 leaves it out, counting
// the form type, the whole COMM chunk, the SSND header and its body.
INSTANTIATE_TEST_SUITE_P(
    Aiff, AiffDecoding,
    ::testing::Values(DecodingCase{"signed8BitMinimumIsMinusOne",
                                   plainAiff(1, 3, 8, 44100.0, {0x80, 0x00, 0x7F}),
                                   44100,
                                   true,
                                   {-1.0, 0.0, 127.0 / 128},
                                   {-1.0, 0.0, 127.0 / 128}},
                      DecodingCase{"signed16BitStereo",
                                   plainAiff(2, 2, 16, 48000.0, samplesBE({0x7FFF, -0x8000, 1, -1}, 2)),
                                   48000,
                                   false,
                                   {32767.0 / 32768, 1.0 / 32768},
                                   {-1.0, -1.0 / 32768}},
                      DecodingCase{"signed24BitStereo",
                                   plainAiff(2, 1, 24, 96000.0, samplesBE({0x7FFFFF, 0x800000}, 3)),
                                   96000,
                                   false,
                                   {8388607.0 / 8388608},
                                   {-1.0}},
                      DecodingCase{"signed20BitInThreeBytes",
                                   plainAiff(1, 1, 20, 88200.0, samplesBE({0xC00000}, 3)),
                                   88200,
                                   true,
                                   {-0.5},
                                   {-0.5}},
                      DecodingCase{"signed32Bit",
                                   plainAiff(1, 2, 32, 192000.0, samplesBE({0x7FFFFFFF, 0x80000000}, 4)),
                                   192000,
                                   true,
                                   {2147483647.0 / 2147483648, -1.0},
                                   {2147483647.0 / 2147483648, -1.0}},
                      DecodingCase{"rateStoredAsFractionRoundsToNearest",
                                   plainAiff(1, 1, 16, 44099.6, samplesBE({16384}, 2)),
                                   44100,
                                   true,
                                   {0.5},
                                   {0.5}},
                      DecodingCase{"rateJustBelowHalfRoundsDown",
                                   plainAiff(1, 1, 16, 176400.49, samplesBE({16384}, 2)),
                                   176400,
                                   true,
                                   {0.5},
                                   {0.5}},
                      DecodingCase{"oddSoundDataWithPadCountedInTheForm",
                                   plainAiff(1, 3, 8, 48000.0, {0x40, 0xC0, 0x20}),
                                   48000,
                                   true,
                                   {0.5, -0.5, 0.25},
                                   {0.5, -0.5, 0.25}},
                      DecodingCase{"oddSoundDataWithPadLeftOutOfTheForm",
                                   aiffFile({commChunk(1, 3, 8, 48000.0), ssndChunk({0x40, 0xC0, 0x20})},
                                            4 + 26 + 8 + 11),
                                   48000,
                                   true,
                                   {0.5, -0.5, 0.25},
                                   {0.5, -0.5, 0.25}},
                      DecodingCase{"otherChunksAreSkipped",
                                   aiffFile({Chunk{"NAME", Bytes(5, 'n')}, commChunk(2, 2, 16, 48000.0),
                                             Chunk{"COMT", Bytes(26, 'c')}, ssndChunk(stereoFrames)}),
                                   48000,
                                   false,
                                   {1000.0 / 32768, 2000.0 / 32768},
                                   {-1000.0 / 32768, -2000.0 / 32768}},
                      DecodingCase{"longerCommonChunk",
                                   []
                                   {
                                       Chunk comm = commChunk(1, 1, 16, 48000.0);
                                       // Five extra bytes follow the usual 18. The reader must
                                       // ignore them and step on by the size the chunk states,
                                       // plus the pad after an odd size, or it would miss the SSND
                                       // chunk.
                                       comm.body.resize(23, 0);
                                       return aiffFile({comm, ssndChunk(samplesBE({-16384}, 2))});
                                   }(),
                                   48000,
                                   true,
                                   {-0.5},
                                   {-0.5}},
                      DecodingCase{"soundDataBeyondTheFramesIsIgnored",
                                   plainAiff(1, 1, 16, 48000.0, samplesBE({16384, 1, 2}, 2)),
                                   48000,
                                   true,
                                   {0.5},
                                   {0.5}}),
    caseName<DecodingCase>);

class AiffRefusal : public ::testing::TestWithParam<RefusalCase>
{
};

// Where a file has several things wrong, the order of the checks decides the error: channels, then
// rate, then sample size, then the length of the sound data. Three channels with 12 bits at 22050
// Hz give UnsupportedChannels; with two channels the same file gives UnsupportedRate. At 48000 Hz,
// 12 bits give UnsupportedSampleSize even if the data is too short for 100 frames.
TEST_P(AiffRefusal, isRefusedForItsFirstFault)
{
    expectRefuses(Tolvane::readAiffFile, GetParam(), "input.aiff");
}

namespace
{

// Relies on stereoFrames being initialised already, which holds because objects in one source file
// are initialised in the order of their definitions.
const Bytes validAiff = plainAiff(2, 2, 16, 48000.0);

// Works on a copy, so validAiff stays whole for the other rows. The length must not exceed the
// size, as resize would then append zeros instead of cutting.
Bytes truncated(Bytes file, size_t length)
{
    file.resize(length);
    return file;
}

} // namespace

// The raw rates probe the exponent range of a double. Less the bias 0x3FFF, 0x3BFF is -1024 and
// 0x43FF is 1024, both outside it and so Malformed. 0x43FE is 1023, the largest that fits, so the
// rate is read as a number and refused only as UnsupportedRate. 0xC00E is 0x400E with the sign bit
// set, which makes -48000. Among the size rows, three 16-bit stereo frames need 12 bytes where 8
// are present, and 0x80000000 frames is one more than an int can hold.
INSTANTIATE_TEST_SUITE_P(
    Aiff, AiffRefusal,
    ::testing::Values(
        RefusalCase{"emptyFile", {}, waverror::Malformed},
        RefusalCase{"truncatedHeader", truncated(validAiff, 7), waverror::Malformed},
        RefusalCase{"truncatedInTheSoundData", truncated(validAiff, validAiff.size() - 1),
                    waverror::Malformed},
        RefusalCase{"garbage", Bytes(200, 0x5A), waverror::Malformed},
        RefusalCase{"aiffC", aiffFile({commChunk(2, 2, 16, 48000.0), ssndChunk(stereoFrames)}, -1, "AIFC"),
                    waverror::Malformed},
        RefusalCase{"formSizeBelowFive", aiffFile({commChunk(2, 2, 16, 48000.0), ssndChunk(stereoFrames)}, 4),
                    waverror::Malformed},
        RefusalCase{"noCommonChunk", aiffFile({ssndChunk(stereoFrames)}), waverror::Malformed},
        RefusalCase{"noSoundChunk", aiffFile({commChunk(2, 2, 16, 48000.0)}), waverror::Malformed},
        RefusalCase{"commonChunkShorterThan18",
                    aiffFile({Chunk{"COMM", truncated(commChunk(2, 2, 16, 48000.0).body, 16)},
                              ssndChunk(stereoFrames)}),
                    waverror::Malformed},
        RefusalCase{"rateExponentZero", aiffFile({commChunk(2, 2, 16, rawRate(0)), ssndChunk(stereoFrames)}),
                    waverror::Malformed},
        RefusalCase{"rateInfinite", aiffFile({commChunk(2, 2, 16, rawRate(0x7FFF)), ssndChunk(stereoFrames)}),
                    waverror::Malformed},
        RefusalCase{"rateExponentTooSmall",
                    aiffFile({commChunk(2, 2, 16, rawRate(0x3BFF)), ssndChunk(stereoFrames)}),
                    waverror::Malformed},
        RefusalCase{"rateExponentTooLarge",
                    aiffFile({commChunk(2, 2, 16, rawRate(0x43FF)), ssndChunk(stereoFrames)}),
                    waverror::Malformed},
        RefusalCase{"hugeRateAtTheLargestExponent",
                    aiffFile({commChunk(2, 2, 16, rawRate(0x43FE)), ssndChunk(stereoFrames)}),
                    waverror::UnsupportedRate},
        RefusalCase{"negativeRate", aiffFile({commChunk(2, 2, 16, rawRate(0xC00E)), ssndChunk(stereoFrames)}),
                    waverror::UnsupportedRate},
        RefusalCase{"soundOffsetNotZero",
                    aiffFile({commChunk(2, 2, 16, 48000.0), ssndChunk(stereoFrames, 4)}),
                    waverror::Malformed},
        RefusalCase{"soundBlockSizeNotZero",
                    aiffFile({commChunk(2, 2, 16, 48000.0), ssndChunk(stereoFrames, 0, 8)}),
                    waverror::Malformed},
        RefusalCase{"emptySoundData", aiffFile({commChunk(2, 0, 16, 48000.0), ssndChunk({})}),
                    waverror::Malformed},
        RefusalCase{"soundSizeBeyondTheFile",
                    aiffFile({commChunk(2, 2, 16, 48000.0),
                              Chunk{"SSND", ssndChunk(stereoFrames).body, 0x7FFFFFF0ll}}),
                    waverror::Malformed},
        RefusalCase{"soundDataShorterThanTheFrames",
                    aiffFile({commChunk(2, 3, 16, 48000.0), ssndChunk(stereoFrames)}), waverror::Malformed},
        RefusalCase{"frameCountBeyondInt",
                    aiffFile({commChunk(1, 0x80000000u, 8, 48000.0), ssndChunk(stereoFrames)}),
                    waverror::Malformed},
        RefusalCase{"threeChannels", plainAiff(3, 1, 16, 48000.0, Bytes(6, 0)),
                    waverror::UnsupportedChannels},
        RefusalCase{"rate22050", plainAiff(2, 2, 16, 22050.0), waverror::UnsupportedRate},
        RefusalCase{"twelveBitSamples", plainAiff(2, 2, 12, 48000.0), waverror::UnsupportedSampleSize},
        RefusalCase{"channelsBeforeRateAndSize", plainAiff(3, 1, 12, 22050.0), waverror::UnsupportedChannels},
        RefusalCase{"rateBeforeSize", plainAiff(2, 2, 12, 22050.0), waverror::UnsupportedRate},
        RefusalCase{"sizeBeforeShortSoundData", plainAiff(2, 100, 12, 48000.0),
                    waverror::UnsupportedSampleSize}),
    caseName<RefusalCase>);

// The file is no WAV, so readAudioFile succeeds only if it goes on to the AIFF reader. The single
// sample 16384 / 32768 = 0.5 must appear on both sides.
TEST(AudioFileReader, readsWavFirstAndAiffAfterwards)
{
    const TemporaryFile aiff(plainAiff(1, 1, 16, 96000.0, samplesBE({16384}, 2)), "impulse.aiff");
    double* left = nullptr;
    double* right = nullptr;
    int frames = 0;
    int sampleRate = 0;
    bool mono = false;
    ASSERT_TRUE(Tolvane::readAudioFile(aiff.c_str(), &left, &right, &frames, &sampleRate, &mono));
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(sampleRate, 96000);
    EXPECT_TRUE(mono);
    EXPECT_EQ(left[0], 0.5);
    EXPECT_EQ(right[0], 0.5);
    // The caller owns both arrays and must free them with delete[]. They are separate allocations
    // even for a mono file.
    delete[] left;
    delete[] right;
}

TEST(AudioFileReader, refusesWhatNeitherReaderTakes)
{
    const TemporaryFile garbage(Bytes(64, 0x11), "impulse.wav");
    double* left = nullptr;
    double* right = nullptr;
    // Starts at -1, which no reader would report, so the check at the end notices even a zero
    // written on failure.
    int frames = -1;
    EXPECT_FALSE(Tolvane::readAudioFile(garbage.c_str(), &left, &right, &frames, nullptr, nullptr));
    // A null path must be refused like an unreadable file. Rate and mono flag are passed as null
    // in both calls, so failing must not write through them.
    EXPECT_FALSE(Tolvane::readAudioFile(nullptr, &left, &right, &frames, nullptr, nullptr));
    EXPECT_EQ(left, nullptr);
    EXPECT_EQ(frames, -1);
}
