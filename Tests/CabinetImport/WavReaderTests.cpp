#include "AudioFileBuilder.h"
#include "DecodedAudio.h"
#include "ReaderCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sys/stat.h>

using namespace AudioFileBuilder;
using Tolvane::waverror;

namespace
{

Bytes samplesLE(std::initializer_list<int64_t> values, int width)
{
    Bytes bytes;
    for (int64_t value : values)
        appendLE(bytes, static_cast<uint64_t>(value), width);
    return bytes;
}

WavFormat format(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t tag = 1)
{
    WavFormat f;
    f.tag = tag;
    f.channels = channels;
    f.sampleRate = rate;
    f.sampleSize = bits;
    return f;
}

// 16-bit stereo at 48 kHz, two frames.
const Bytes stereoFrames = samplesLE({1000, -1000, 2000, -2000}, 2);

Bytes plainWav(const WavFormat& f, const Bytes& samples = stereoFrames)
{
    return wavFile({fmtChunk(f), dataChunk(samples)});
}

} // namespace

// ---- Files that read, and what they decode to.

class WavDecoding : public ::testing::TestWithParam<DecodingCase>
{
};

TEST_P(WavDecoding, readsTheSamplesOfTheTable)
{
    expectDecodes(Tolvane::readWavFile, GetParam(), "input.wav");
}

INSTANTIATE_TEST_SUITE_P(
    Wav, WavDecoding,
    ::testing::Values(
        DecodingCase{"unsigned8BitCentreIsZeroAndZeroIsMinusOne",
                     plainWav(format(1, 44100, 8), {0x80, 0x00, 0xFF}),
                     44100,
                     true,
                     {0.0, -1.0, 127.0 / 128},
                     {0.0, -1.0, 127.0 / 128}},
        DecodingCase{"signed16BitStereo",
                     plainWav(format(2, 48000, 16), samplesLE({0x7FFF, -0x8000, 1, -1}, 2)),
                     48000,
                     false,
                     {32767.0 / 32768, 1.0 / 32768},
                     {-1.0, -1.0 / 32768}},
        DecodingCase{"signed24BitStereoAt96kHzFullScale",
                     plainWav(format(2, 96000, 24), samplesLE({0x7FFFFF, 0x800000, 0x000100, 0xFFFFFF}, 3)),
                     96000,
                     false,
                     {8388607.0 / 8388608, 256.0 / 8388608},
                     {-1.0, -1.0 / 8388608}},
        DecodingCase{"signed20BitInThreeBytes",
                     plainWav(format(1, 88200, 20), samplesLE({0x7FFFF0, 0x800000}, 3)),
                     88200,
                     true,
                     {8388592.0 / 8388608, -1.0},
                     {8388592.0 / 8388608, -1.0}},
        DecodingCase{"signed32Bit",
                     plainWav(format(2, 176400, 32), samplesLE({0x7FFFFFFF, 0x80000000}, 4)),
                     176400,
                     false,
                     {2147483647.0 / 2147483648},
                     {-1.0}},
        DecodingCase{"ieeeFloat32",
                     plainWav(format(2, 192000, 32, 3), floatsLE({0.25f, -0.5f, 1.5f, -0.125f})),
                     192000,
                     false,
                     {0.25, 1.5},
                     {-0.5, -0.125}},
        DecodingCase{"extensiblePcmDecodesAsInteger",
                     wavFile({extensibleFmtChunk(format(2, 48000, 24), 1),
                              dataChunk(samplesLE({0x400000, 0xC00000}, 3))}),
                     48000,
                     false,
                     {0.5},
                     {-0.5}},
        DecodingCase{
            "extensibleIeeeFloatDecodesAsFloat",
            wavFile({extensibleFmtChunk(format(1, 96000, 32), 3), dataChunk(floatsLE({0.75f, -0.25f}))}),
            96000,
            true,
            {0.75, -0.25},
            {0.75, -0.25}},
        DecodingCase{"extensibleUnsigned8Bit",
                     wavFile({extensibleFmtChunk(format(1, 48000, 8), 1), dataChunk({0xC0, 0x40})}),
                     48000,
                     true,
                     {0.5, -0.5},
                     {0.5, -0.5}},
        DecodingCase{
            "listChunkBetweenFormatAndData",
            wavFile({fmtChunk(format(2, 48000, 16)), Chunk{"LIST", Bytes(26, 'x')}, dataChunk(stereoFrames)}),
            48000,
            false,
            {1000.0 / 32768, 2000.0 / 32768},
            {-1000.0 / 32768, -2000.0 / 32768}},
        DecodingCase{
            "oddSizedOtherChunkFollowedByItsPadByte",
            wavFile({fmtChunk(format(2, 48000, 16)), Chunk{"junk", Bytes(5, 'j')}, dataChunk(stereoFrames)}),
            48000,
            false,
            {1000.0 / 32768, 2000.0 / 32768},
            {-1000.0 / 32768, -2000.0 / 32768}},
        DecodingCase{"oddSizedDataWithItsPadByte",
                     plainWav(format(1, 48000, 8), {0x90, 0xA0, 0xB0}),
                     48000,
                     true,
                     {0.125, 0.25, 0.375},
                     {0.125, 0.25, 0.375}},
        DecodingCase{"oddSizedDataWithoutPadAtTheEndOfTheFile",
                     wavFile({fmtChunk(format(1, 48000, 8)), Chunk{"data", {0x90, 0xA0, 0xB0}, -1, false}},
                             4 + 24 + 8 + 4),
                     48000,
                     true,
                     {0.125, 0.25, 0.375},
                     {0.125, 0.25, 0.375}},
        DecodingCase{"formatChunkWithExtensionSizeField",
                     []
                     {
                         Chunk fmt = fmtChunk(format(1, 44100, 16));
                         appendLE(fmt.body, 0, 2);
                         return wavFile({fmt, dataChunk(samplesLE({-16384}, 2))});
                     }(),
                     44100,
                     true,
                     {-0.5},
                     {-0.5}},
        DecodingCase{"oddSizedFormatChunkIsReadAsEven",
                     []
                     {
                         Chunk fmt = fmtChunk(format(1, 44100, 16));
                         fmt.body.push_back(0);
                         return wavFile({fmt, dataChunk(samplesLE({16384}, 2))});
                     }(),
                     44100,
                     true,
                     {0.5},
                     {0.5}},
        DecodingCase{"dataBeforeFormat",
                     wavFile({dataChunk(samplesLE({16384}, 2)), fmtChunk(format(1, 48000, 16))}),
                     48000,
                     true,
                     {0.5},
                     {0.5}},
        DecodingCase{"laterDataChunkReplacesEarlier",
                     wavFile({fmtChunk(format(1, 48000, 16)), dataChunk(samplesLE({1, 2, 3}, 2)),
                              dataChunk(samplesLE({16384}, 2))}),
                     48000,
                     true,
                     {0.5},
                     {0.5}},
        DecodingCase{"largeFiniteFloatsReadAsTheyAre",
                     plainWav(format(1, 48000, 32, 3), floatsLE({3.4e38f, -1e30f})),
                     48000,
                     true,
                     {3.4e38f, -1e30f},
                     {3.4e38f, -1e30f}}),
    caseName<DecodingCase>);

// ---- Files that are refused, and why. The checks after the chunks run in a fixed order, so a
// file with several faults reports the first.

class WavRefusal : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(WavRefusal, isRefusedForItsFirstFault)
{
    expectRefuses(Tolvane::readWavFile, GetParam(), "input.wav");
}

namespace
{

WavFormat withBlockAlign(WavFormat f, int64_t blockAlign)
{
    f.blockAlign = blockAlign;
    return f;
}

WavFormat withByteRate(WavFormat f, int64_t byteRate)
{
    f.byteRate = byteRate;
    return f;
}

Bytes withRiffSize(Bytes file, uint32_t size)
{
    file[4] = static_cast<uint8_t>(size);
    file[5] = static_cast<uint8_t>(size >> 8);
    file[6] = static_cast<uint8_t>(size >> 16);
    file[7] = static_cast<uint8_t>(size >> 24);
    return file;
}

Bytes truncated(Bytes file, size_t length)
{
    file.resize(length);
    return file;
}

const Bytes validWav = plainWav(format(2, 48000, 16));

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Wav, WavRefusal,
    ::testing::Values(
        RefusalCase{"emptyFile", {}, waverror::Malformed},
        RefusalCase{"truncatedHeader", truncated(validWav, 10), waverror::Malformed},
        RefusalCase{"truncatedInTheData", truncated(validWav, validWav.size() - 3), waverror::Malformed},
        RefusalCase{"garbage", Bytes(300, 0xA5), waverror::Malformed},
        RefusalCase{"aiffIsNotWav", aiffFile({commChunk(1, 1, 16, 48000.0), ssndChunk({0, 0})}),
                    waverror::Malformed},
        RefusalCase{"wrongFormType",
                    []
                    {
                        Bytes b = validWav;
                        std::memcpy(&b[8], "AVI ", 4);
                        return b;
                    }(),
                    waverror::Malformed},
        RefusalCase{"riffSizeBelowFive", withRiffSize(validWav, 4), waverror::Malformed},
        RefusalCase{"riffSizeBeyondTheFile", withRiffSize(validWav, 0xFFFFFFF0u), waverror::Malformed},
        RefusalCase{"noFormatChunk", wavFile({dataChunk(stereoFrames)}), waverror::Malformed},
        RefusalCase{"noDataChunk", wavFile({fmtChunk(format(2, 48000, 16))}), waverror::Malformed},
        RefusalCase{"noChunksAtAll", wavFile({}, 5), waverror::Malformed},
        RefusalCase{"formatChunkShorterThan16",
                    wavFile({Chunk{"fmt ", truncated(fmtChunk(format(2, 48000, 16)).body, 14)},
                             dataChunk(stereoFrames)}),
                    waverror::Malformed},
        RefusalCase{"emptyDataChunk", wavFile({fmtChunk(format(2, 48000, 16)), dataChunk({})}),
                    waverror::Malformed},
        RefusalCase{"dataSizeNegativeAsSigned",
                    wavFile({fmtChunk(format(2, 48000, 16)), Chunk{"data", stereoFrames, 0x80000000ll}}),
                    waverror::Malformed},
        RefusalCase{"dataSizeBeyondTheFile",
                    wavFile({fmtChunk(format(2, 48000, 16)), Chunk{"data", stereoFrames, 0x7FFFFFF0ll}}),
                    waverror::Malformed},
        RefusalCase{"otherChunkOfMaximalOddSize",
                    wavFile({fmtChunk(format(2, 48000, 16)), Chunk{"junk", {1, 2, 3}, 0xFFFFFFFFll},
                             dataChunk(stereoFrames)}),
                    waverror::Malformed},
        RefusalCase{"aLawTag6", plainWav(format(1, 48000, 8, 6), {1, 2}), waverror::UnsupportedEncoding},
        RefusalCase{"adpcmTag17", plainWav(format(1, 48000, 4, 0x11), {1, 2}), waverror::UnsupportedEncoding},
        RefusalCase{"extensibleChunkTooShortForItsSubFormat",
                    []
                    {
                        Chunk fmt = fmtChunk(format(2, 48000, 16, 0xFFFE));
                        appendLE(fmt.body, 0, 2);
                        return wavFile({fmt, dataChunk(stereoFrames)});
                    }(),
                    waverror::UnsupportedEncoding},
        RefusalCase{"extensibleALawSubFormat",
                    wavFile({extensibleFmtChunk(format(1, 48000, 8), 6), dataChunk({1, 2})}),
                    waverror::UnsupportedEncoding},
        RefusalCase{
            "extensibleUnknownGuid",
            []
            {
                uint8_t tail[14] = {};
                return wavFile({extensibleFmtChunk(format(2, 48000, 16), 1, tail), dataChunk(stereoFrames)});
            }(),
            waverror::UnsupportedEncoding},
        RefusalCase{"sixChannels", plainWav(format(6, 48000, 16), Bytes(24, 0)),
                    waverror::UnsupportedChannels},
        RefusalCase{"noChannels", plainWav(withBlockAlign(format(0, 48000, 16), 2), Bytes(4, 0)),
                    waverror::UnsupportedChannels},
        RefusalCase{"rate22050", plainWav(format(2, 22050, 16)), waverror::UnsupportedRate},
        RefusalCase{"twelveBitSamples", plainWav(format(2, 48000, 12)), waverror::UnsupportedSampleSize},
        RefusalCase{"floatOf24Bits", plainWav(format(2, 48000, 24, 3), Bytes(12, 0)),
                    waverror::UnsupportedSampleSize},
        RefusalCase{"floatOf64Bits", plainWav(format(1, 48000, 64, 3), Bytes(16, 0)),
                    waverror::UnsupportedSampleSize},
        RefusalCase{"extensibleFloatOf16Bits",
                    wavFile({extensibleFmtChunk(format(2, 48000, 16), 3), dataChunk(stereoFrames)}),
                    waverror::UnsupportedSampleSize},
        RefusalCase{"byteRateNotRateTimesBlockAlign", plainWav(withByteRate(format(2, 48000, 16), 192001)),
                    waverror::Malformed},
        RefusalCase{"blockAlignZero", plainWav(withBlockAlign(format(2, 48000, 16), 0)), waverror::Malformed},
        RefusalCase{"blockAlignNotAMultipleOfTheChannels",
                    plainWav(withBlockAlign(format(2, 48000, 8), 3), Bytes(6, 0)), waverror::Malformed},
        RefusalCase{"dataNotWholeFrames", plainWav(format(2, 48000, 16), Bytes(6, 0)), waverror::Malformed},
        RefusalCase{"blockAlignSmallerThanAFrame", plainWav(withBlockAlign(format(2, 48000, 24), 2)),
                    waverror::Malformed},
        // Frames of any other size than channels x sample width have no one reading.
        RefusalCase{
            "blockAlignLargerThanAFrame",
            plainWav(withBlockAlign(format(1, 48000, 16), 4), samplesLE({16384, 0x7777, -16384, 0x7777}, 2)),
            waverror::Malformed},
        RefusalCase{"twentyFourBitSamplesInFourByteSlots",
                    plainWav(withBlockAlign(format(2, 96000, 24), 8), samplesLE({0x400000, 0xC00000}, 4)),
                    waverror::Malformed},
        RefusalCase{"floatNaN", plainWav(format(2, 48000, 32, 3), floatsLE({0.5f, 0.25f, NAN, 0.0f})),
                    waverror::NonFiniteSample},
        RefusalCase{"floatInfinity", plainWav(format(1, 48000, 32, 3), floatsLE({0.5f, -INFINITY})),
                    waverror::NonFiniteSample},
        RefusalCase{"extensibleFloatInfinityInTheLastFrame",
                    wavFile({extensibleFmtChunk(format(1, 96000, 32), 3),
                             dataChunk(floatsLE({0.75f, -0.25f, 0.0f, INFINITY}))}),
                    waverror::NonFiniteSample},
        RefusalCase{"byteRateBeforeFiniteSamples",
                    plainWav(withByteRate(format(1, 48000, 32, 3), 1), floatsLE({NAN})), waverror::Malformed},
        // Order of the checks after the chunks.
        RefusalCase{"encodingBeforeChannelsRateAndSize", plainWav(format(6, 22050, 12, 6)),
                    waverror::UnsupportedEncoding},
        RefusalCase{"channelsBeforeRateAndSize", plainWav(format(6, 22050, 12)),
                    waverror::UnsupportedChannels},
        RefusalCase{"rateBeforeSize", plainWav(format(2, 22050, 12)), waverror::UnsupportedRate},
        RefusalCase{"sizeBeforeByteRate", plainWav(withByteRate(format(2, 48000, 12), 1)),
                    waverror::UnsupportedSampleSize},
        RefusalCase{"missingFormatBeforeEncoding",
                    wavFile({Chunk{"fmX ", fmtChunk(format(6, 1, 12, 6)).body}, dataChunk(stereoFrames)}),
                    waverror::Malformed}),
    caseName<RefusalCase>);

// ---- Paths and outputs.

TEST(WavReader, nullOrMissingPathFailsToOpen)
{
    waverror failure{};
    EXPECT_FALSE(Tolvane::readWavFile(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &failure));
    EXPECT_EQ(failure, waverror::OpenFailed);
    EXPECT_FALSE(Tolvane::readWavFile("/nonexistent/impulse.wav", nullptr, nullptr, nullptr, nullptr, nullptr,
                                      &failure));
    EXPECT_EQ(failure, waverror::OpenFailed);
}

TEST(WavReader, folderOrPipeFailsToOpenWithoutWaiting)
{
    const TemporaryFile file(validWav);
    const std::filesystem::path folder = std::filesystem::path(file.c_str()).parent_path();
    const std::string pipe = (folder / "pipe.wav").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {folder.string(), pipe})
    {
        const DecodedAudio audio = decodeWav(path.c_str());
        EXPECT_FALSE(audio.ok) << path;
        EXPECT_EQ(audio.failure, waverror::OpenFailed) << path;
    }
}

TEST(WavReader, checkingAloneReportsRateAndMonoWithoutFrames)
{
    const TemporaryFile file(plainWav(format(1, 88200, 16)));
    int frames = -1;
    int sampleRate = 0;
    bool mono = false;
    double* left = nullptr;
    EXPECT_TRUE(Tolvane::readWavFile(file.c_str(), &left, nullptr, &frames, &sampleRate, &mono));
    EXPECT_EQ(left, nullptr);
    EXPECT_EQ(frames, -1);
    EXPECT_EQ(sampleRate, 88200);
    EXPECT_TRUE(mono);
}

TEST(WavReader, arraysAlreadyHeldAreReleasedBeforeNewOnesAreStored)
{
    const TemporaryFile file(plainWav(format(2, 48000, 16)));
    double* left = new double[7];
    double* right = new double[9];
    int frames = 0;
    ASSERT_TRUE(Tolvane::readWavFile(file.c_str(), &left, &right, &frames, nullptr, nullptr));
    EXPECT_EQ(frames, 2);
    // One array held in both places is released once.
    delete[] left;
    delete[] right;
    double* shared = new double[3];
    left = shared;
    right = shared;
    ASSERT_TRUE(Tolvane::readWavFile(file.c_str(), &left, &right, &frames, nullptr, nullptr));
    EXPECT_NE(left, right);
    EXPECT_EQ(right[1], -2000.0 / 32768);
    delete[] left;
    delete[] right;
}

TEST(WavReader, failureLeavesTheOutputsAlone)
{
    const TemporaryFile file(plainWav(format(2, 22050, 16)));
    double* left = nullptr;
    double* right = nullptr;
    int frames = -1;
    int sampleRate = -1;
    bool mono = true;
    EXPECT_FALSE(Tolvane::readWavFile(file.c_str(), &left, &right, &frames, &sampleRate, &mono));
    EXPECT_EQ(left, nullptr);
    EXPECT_EQ(right, nullptr);
    EXPECT_EQ(frames, -1);
    EXPECT_EQ(sampleRate, -1);
    EXPECT_TRUE(mono);
}
