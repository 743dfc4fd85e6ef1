/*
 * Encodes one decaying test signal with encodeFloatAudioFile, writes the bytes to a temporary file
 * and decodes them again. The first test lets the command-line sox tools judge both formats, so a
 * mistake shared by the writer and this program's own reader would still show. The second reads
 * the WAV back through readAudioFile and expects every sample unchanged.
 */
#include "CabinetImport/AudioFileReader.h"
#include "CabinetImport/AudioFileWriter.h"
#include "ImpulseFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Tolvane;
using FittingFixtures::shellOutput;
using FittingFixtures::soxSamples;

namespace
{

// The process id keeps test runs that overlap from writing to each other's files; within one
// process the names themselves must differ.
std::string tempPath(const std::string& name)
{
    return "/tmp/lowrig-writer-" + std::to_string(getpid()) + "-" + name;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<float> signal()
{
    std::vector<float> samples(1024);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(std::exp(-0.004 * i) * std::sin(0.05 * i) * 0.9);
    // The formula gives about 0.30 here and stays positive until sample 62, so this lone negative
    // value exposes a shifted or sign-flipped decode.
    samples[7] = -0.75f;
    return samples;
}

} // namespace

TEST(AudioFileWriter, soxReadsBothFormatsAsMonoFloatAt48kHzWithEverySample)
{
    const auto samples = signal();
    for (auto type : {AudioFileType::Wav, AudioFileType::Aiff})
    {
        const std::string path = tempPath(type == AudioFileType::Wav ? "slot.wav" : "slot.aiff");
        writeFile(path, encodeFloatAudioFile(type, samples.data(), samples.size(), 48000));
        SCOPED_TRACE(path);
        EXPECT_EQ(shellOutput("soxi -r '" + path + "'"), "48000\n");
        EXPECT_EQ(shellOutput("soxi -c '" + path + "'"), "1\n");
        EXPECT_EQ(shellOutput("soxi -s '" + path + "'"), "1024\n");
        EXPECT_EQ(shellOutput("soxi -e '" + path + "'"), "Floating Point PCM\n");
        EXPECT_EQ(shellOutput("soxi -b '" + path + "'"), "32\n");
        // sox carries samples as 32-bit integers, and its float conversions round: within 1e-7.
        const auto decoded = soxSamples(path);
        // The loop below indexes decoded by the signal's length, so a size mismatch has to end the
        // test first.
        ASSERT_EQ(decoded.size(), samples.size());
        for (size_t i = 0; i < samples.size(); ++i)
            ASSERT_NEAR(decoded[i], samples[i], 1e-7) << i;
        std::remove(path.c_str());
    }
}

TEST(AudioFileWriter, theEditorReadsItsWavBack)
{
    const auto samples = signal();
    const std::string path = tempPath("back.wav");
    writeFile(path, encodeFloatAudioFile(AudioFileType::Wav, samples.data(), samples.size(), 48000));
    double* left = nullptr;
    double* right = nullptr;
    int frames = 0;
    int rate = 0;
    bool mono = false;
    ASSERT_TRUE(readAudioFile(path.c_str(), &left, &right, &frames, &rate, &mono));
    EXPECT_EQ(frames, 1024);
    EXPECT_EQ(rate, 48000);
    EXPECT_TRUE(mono);
    // Widening a float to double is exact, so equality is required here without a tolerance.
    for (int i = 0; i < frames; ++i)
        ASSERT_EQ(left[i], static_cast<double>(samples[static_cast<size_t>(i)])) << i;
    // The reader hands both arrays over to the caller, who frees them with delete[].
    delete[] left;
    delete[] right;
    std::remove(path.c_str());
}
