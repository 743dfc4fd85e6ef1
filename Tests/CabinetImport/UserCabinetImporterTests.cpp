/*
 * Writes audio files, imports them and checks the cabinet, which holds 1024 samples for the left
 * channel followed by 1024 for the right. Files at 48 kHz are copied and the others converted, and
 * a failed import must leave a unit impulse in each half. Most tests fill the array with a value
 * such as 0.5 beforehand, so that a sample the import does not write shows up. The last test
 * compares the import with wholeFileCabinet, which decodes the entire file first, over many
 * lengths and rates.
 */
#include "AudioFileBuilder.h"
#include "CabinetImport/AudioFileReader.h"
#include "CabinetImport/Resampler.h"
#include "CabinetImport/UserCabinetImporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <thread>

using namespace AudioFileBuilder;
using Samples = std::array<float, Tolvane::TolvaneData::cabinetSampleCount>;

namespace
{

// 16-bit PCM frames from two functions of the frame index.
template <typename Left, typename Right>
Bytes pcm16Wav(uint16_t channels, uint32_t rate, int frames, Left left, Right right)
{
    Bytes samples;
    for (int i = 0; i < frames; ++i)
    {
        // The cast keeps the low 16 bits, so a negative sample is stored in two's complement:
        // -10000 becomes 55536.
        appendLE(samples, static_cast<uint16_t>(left(i)), 2);
        // A mono file never calls right, so callers may pass any function for it.
        if (channels == 2)
            appendLE(samples, static_cast<uint16_t>(right(i)), 2);
    }
    WavFormat format;
    format.channels = channels;
    format.sampleRate = rate;
    return wavFile({fmtChunk(format), dataChunk(samples)});
}

// Climbs by 37 a frame from -10000 and wraps before 10000: frame 540 gives 9980 and frame 541
// gives -9983. The right ramp falls, and by another step, so swapped or mixed channels cannot
// pass.
int rampLeft(int i)
{
    return (i * 37) % 20000 - 10000;
}

int rampRight(int i)
{
    // Runs from 12000 down to no less than -11999, which keeps it within 16 bits.
    return 12000 - (i * 53) % 24000;
}

Samples filled(float value)
{
    Samples samples;
    samples.fill(value);
    return samples;
}

void expectUnitImpulses(const Samples& samples)
{
    // Index 0 and index 1024 hold the ones. The ASSERT leaves only this helper, so the calling
    // test goes on after a mismatch.
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], i % 1024 == 0 ? 1.0f : 0.0f) << i;
}

// The cabinet made the plain way: the whole file decoded, each channel converted in one call with
// the last flag set.
Samples wholeFileCabinet(const char* path)
{
    double* leftArray = nullptr;
    double* rightArray = nullptr;
    int frames = 0;
    int rate = 0;
    EXPECT_TRUE(Tolvane::readAudioFile(path, &leftArray, &rightArray, &frames, &rate, nullptr));
    // The reader hands over arrays that the caller has to free, and unique_ptr does so with
    // delete[].
    const std::unique_ptr<double[]> left(leftArray);
    const std::unique_ptr<double[]> right(rightArray);
    Samples samples = filled(0.0f);
    Tolvane::Resampler resampler(35, true, 1.0 / 12, 12.0, 4096.0);
    for (int half = 0; half < 2; ++half)
    {
        const double* input = half == 0 ? left.get() : right.get();
        double output[1024];
        // For a 48 kHz file this limits the copy to the output; the conversion below replaces it
        // with the number of samples produced.
        int count = std::min(frames, 1024);
        if (rate == 48000)
            std::copy(input, input + count, output);
        else
        {
            // Without the reset the right half would begin with the left channel's history and
            // pending output.
            resampler.reset();
            int used = 0;
            count = resampler.process(input, frames, true, used, output, 48000.0 / rate, 1024);
        }
        // Samples past count keep the zeros they were filled with.
        for (int i = 0; i < count; ++i)
            samples[static_cast<size_t>(half * 1024 + i)] = static_cast<float>(output[i]);
    }
    return samples;
}

} // namespace

TEST(ImportCabinet, stereo48kHzKeepsTheFirst1024FramesLeftThenRight)
{
    const TemporaryFile file(pcm16Wav(2, 48000, 3000, rampLeft, rampRight));
    Samples samples = filled(0.5f);
    ASSERT_TRUE(Tolvane::importCabinet(file.c_str(), samples).ok);
    for (int i = 0; i < 1024; ++i)
    {
        // A 16-bit value divided by 32768 fits a float exactly, so no tolerance is needed.
        ASSERT_EQ(samples[static_cast<size_t>(i)], static_cast<float>(rampLeft(i) / 32768.0)) << i;
        ASSERT_EQ(samples[static_cast<size_t>(1024 + i)], static_cast<float>(rampRight(i) / 32768.0)) << i;
    }
}

TEST(ImportCabinet, short48kHzFileIsFollowedByZeros)
{
    const TemporaryFile file(pcm16Wav(2, 48000, 100, rampLeft, rampRight));
    Samples samples = filled(0.5f);
    ASSERT_TRUE(Tolvane::importCabinet(file.c_str(), samples).ok);
    for (int i = 0; i < 1024; ++i)
    {
        const float left = i < 100 ? static_cast<float>(rampLeft(i) / 32768.0) : 0.0f;
        const float right = i < 100 ? static_cast<float>(rampRight(i) / 32768.0) : 0.0f;
        ASSERT_EQ(samples[static_cast<size_t>(i)], left) << i;
        ASSERT_EQ(samples[static_cast<size_t>(1024 + i)], right) << i;
    }
}

TEST(ImportCabinet, mono44kHzGivesTwoIdenticalHalves)
{
    const TemporaryFile file(pcm16Wav(1, 44100, 2000, rampLeft, rampLeft));
    Samples samples = filled(0.5f);
    ASSERT_TRUE(Tolvane::importCabinet(file.c_str(), samples).ok);
    EXPECT_TRUE(std::equal(samples.begin(), samples.begin() + 1024, samples.begin() + 1024));
    // Guards against two halves that are equal only because both are silent.
    EXPECT_NE(samples[500], 0.0f);
}

TEST(ImportCabinet, impulseOf500FramesAt44kHzGives545SamplesThenZeros)
{
    // The left channel is a single full-scale negative sample, -32768 / 32768 = -1, which the
    // filter's centre of 0.9 turns into -0.9. The right channel is a constant 16384 / 32768 = 0.5.
    const TemporaryFile file(pcm16Wav(
        2, 44100, 500, [](int i) { return i == 0 ? -0x8000 : 0; }, [](int) { return 0x4000; }));
    Samples samples = filled(0.5f);
    ASSERT_TRUE(Tolvane::importCabinet(file.c_str(), samples).ok);
    EXPECT_EQ(samples[0], -0.9f);
    // The last converted sample still carries the constant right channel.
    EXPECT_GT(samples[1024 + 544], 0.1f);
    for (size_t i = 545; i < 1024; ++i)
    {
        ASSERT_EQ(samples[i], 0.0f) << i;
        ASSERT_EQ(samples[1024 + i], 0.0f) << i;
    }
}

TEST(ImportCabinet, aiffFilesImportToo)
{
    Bytes sound;
    // 0x400000 is 0.5 in 24 bits, being 2^22 / 2^23, written with the high byte first as AIFF
    // requires.
    for (int i = 0; i < 4000; ++i)
        appendBE(sound, 0x400000, 3);
    const TemporaryFile file(aiffFile({commChunk(1, 4000, 24, 96000.0), ssndChunk(sound)}), "impulse.aiff");
    Samples samples = filled(0.0f);
    ASSERT_TRUE(Tolvane::importCabinet(file.c_str(), samples).ok);
    // The samples before 19 ring around the level. The tolerance is the 0.0005 that holds at a
    // level of 1, scaled to 0.5.
    for (size_t i = 19; i < 1024; ++i)
        ASSERT_NEAR(samples[i], 0.5f, 0.5f * 0.0005f) << i;
}

TEST(ImportCabinet, extensibleFloatFileKeepsItsSamples)
{
    const char* data = std::getenv("LOWRIG_TEST_DATA");
    const std::string path =
        std::string(data != nullptr ? data : "Tests/Data") + "/Audio/wav-f32-mono-48000.wav";
    // The expected samples lie beside the audio file as plain doubles in the machine's own byte
    // order.
    std::ifstream in(path + ".f64", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<double> reference(bytes.size() / sizeof(double));
    std::memcpy(reference.data(), bytes.data(), reference.size() * sizeof(double));
    // A missing reference file yields no bytes, so this stops the test before the loop indexes an
    // empty vector.
    ASSERT_EQ(reference.size(), 100u);

    Samples samples = filled(0.5f);
    ASSERT_TRUE(Tolvane::importCabinet(path.c_str(), samples).ok);
    for (size_t i = 0; i < 1024; ++i)
    {
        const float expected = i < 100 ? static_cast<float>(reference[i]) : 0.0f;
        ASSERT_EQ(samples[i], expected) << i;
        ASSERT_EQ(samples[1024 + i], expected) << i;
    }
}

TEST(ImportCabinet, unreadableFileFailsAndLeavesAUnitImpulseInEachHalf)
{
    // Two ways to fail: a file whose bytes form no audio header, and a path that does not exist.
    const TemporaryFile garbage(Bytes(500, 0x33));
    for (const char* path : {garbage.c_str(), "/nonexistent/impulse.wav"})
    {
        Samples samples = filled(0.5f);
        const Tolvane::Result result = Tolvane::importCabinet(path, samples);
        EXPECT_FALSE(result.ok);
        EXPECT_STREQ(result.message, "Error loading impulse file");
        expectUnitImpulses(samples);
    }
}

namespace
{
Bytes floatWav(uint32_t rate, const std::vector<float>& values)
{
    WavFormat format;
    // 3 is the WAV format tag for IEEE float samples, which takes the 32-bit size set below.
    format.tag = 3;
    format.channels = 1;
    format.sampleRate = rate;
    format.sampleSize = 32;
    return wavFile({fmtChunk(format), dataChunk(floatsLE(values))});
}

std::string handBuiltFixture(const char* name)
{
    const char* data = std::getenv("LOWRIG_TEST_DATA");
    return std::string(data != nullptr ? data : "Tests/Data") + "/Audio/HandBuilt/" + name;
}
} // namespace

// A NaN or an infinity would reach the device's DSP: such a file is refused, even where the
// sample lies beyond the frames the cabinet takes.
TEST(ImportCabinet, fileHoldingANonFiniteSampleFailsAndLeavesUnitImpulses)
{
    std::vector<float> late(3000, 0.25f);
    // The infinity sits in the last of 3000 frames while the cabinet takes 1024, so the import
    // passes this only if it also checks the frames it does not use.
    late[2999] = std::numeric_limits<float>::infinity();
    const TemporaryFile lateInfinity(floatWav(48000, late));
    const std::string nanAndInfinity = handBuiltFixture("refused-f32-nan-inf-48000.wav");
    for (const char* path : {lateInfinity.c_str(), nanAndInfinity.c_str()})
    {
        SCOPED_TRACE(path);
        Samples samples = filled(0.5f);
        const Tolvane::Result result = Tolvane::importCabinet(path, samples);
        EXPECT_STREQ(result.message, "Error loading impulse file");
        expectUnitImpulses(samples);
    }
}

// Finite samples at the edge of the float range may ring beyond it in the conversion.
TEST(ImportCabinet, conversionBeyondTheFloatRangeFailsWhileTheSameSamplesAt48kHzImport)
{
    // A sudden step to a constant level overshoots in the filter. Starting from the largest float,
    // even a small overshoot no longer fits a float, so the import fails.
    const std::vector<float> loudest(600, std::numeric_limits<float>::max());
    const TemporaryFile converted(floatWav(44100, loudest));
    Samples samples = filled(0.5f);
    EXPECT_STREQ(Tolvane::importCabinet(converted.c_str(), samples).message, "Error loading impulse file");
    expectUnitImpulses(samples);

    // At 48 kHz the samples are copied unfiltered, nothing overshoots, and the same values are
    // accepted.
    const TemporaryFile copied(floatWav(48000, loudest));
    ASSERT_TRUE(Tolvane::importCabinet(copied.c_str(), samples).ok);
    for (size_t i = 0; i < 1024; ++i)
        ASSERT_EQ(samples[i], i < 600 ? std::numeric_limits<float>::max() : 0.0f) << i;
}

TEST(LoadImpulse, saysWhetherTheFileWasRead)
{
    const TemporaryFile file(pcm16Wav(1, 192000, 8000, rampLeft, rampLeft));
    std::vector<float> first(1024, 3.0f);
    std::vector<float> second(1024, 3.0f);
    EXPECT_TRUE(Tolvane::loadImpulse(file.c_str(), first.data(), second.data()));
    EXPECT_EQ(first, second);
    // A null path counts as a failed read, and both buffers still receive their unit impulse in
    // place of the earlier contents.
    EXPECT_FALSE(Tolvane::loadImpulse(nullptr, first.data(), second.data()));
    EXPECT_EQ(first[0], 1.0f);
    EXPECT_EQ(second[1023], 0.0f);
}

TEST(ImportCabinet, concurrentImportsGiveTheSameCabinet)
{
    // 88.2 kHz makes every thread convert, so all of them use the resampler at the same moment.
    const TemporaryFile file(pcm16Wav(2, 88200, 6000, rampLeft, rampRight));
    Samples expected = filled(0.0f);
    ASSERT_TRUE(Tolvane::importCabinet(file.c_str(), expected).ok);
    std::vector<Samples> results(6, filled(0.0f));
    std::vector<std::thread> threads;
    // The result of the call is not looked at: a failed import would leave unit impulses, and the
    // comparison below would catch it. Each thread writes to its own element of a vector that no
    // longer grows.
    for (auto& result : results)
        threads.emplace_back([&file, &result] { Tolvane::importCabinet(file.c_str(), result); });
    for (auto& thread : threads)
        thread.join();
    for (const auto& result : results)
        EXPECT_EQ(result, expected);
}

TEST(ImportCabinet, filesShorterAndLongerThanTheOutputNeedsGiveTheWholeFilesCabinet)
{
    for (int rate : {44100, 48000, 88200, 96000, 176400, 192000})
    {
        // The frames that the 1024 outputs reach, with the filter's history beyond them.
        const int reach = static_cast<int>(std::ceil(1023.0 * rate / 48000)) + 226;
        // These lengths cover very short files, both sides of 1024 and of 3870 = 4096 - 226, and
        // files far longer than needed. The loop below adds every length within 12 frames of the
        // reach, where an import that stops reading early would first go wrong.
        std::vector<int> lengths = {1, 7, 500, 1023, 1024, 1025, 3869, 3870, 3871, 4096, 2 * reach, 40000};
        for (int frames = reach - 12; frames <= reach + 12; ++frames)
            lengths.push_back(frames);
        for (int frames : lengths)
        {
            const TemporaryFile file(pcm16Wav(2, static_cast<uint32_t>(rate), frames, rampLeft, rampRight));
            Samples samples = filled(0.5f);
            ASSERT_TRUE(Tolvane::importCabinet(file.c_str(), samples).ok);
            // The comparison is exact: however much of the file the import reads, each float has
            // to match the conversion of the whole file.
            ASSERT_EQ(samples, wholeFileCabinet(file.c_str())) << frames << " frames at " << rate;
        }
    }
}
