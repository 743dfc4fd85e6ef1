/*
 * Decodes committed sound files and checks the outcome against fixed expectations. Accepted files
 * must match their reference samples exactly, and refused ones must fail for the one reason listed
 * with them. Both suites take their file names from a table, decode through decodeFixture, and
 * then pass the same path to expectFirstFramesAsRead, so the whole-file and the partial reader are
 * held to the same answer.
 */
#include "DecodedAudio.h"
#include "FirstFrames.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

// Files written by sox and ffmpeg (Tests/Data/Audio/make-fixtures.sh); each accepted NAME comes
// with NAME.f64, the interleaved samples as those tools decode them.

using Tolvane::waverror;

namespace
{

// Without the environment variable the path is relative, so the tests then have to run from the
// directory that contains Tests/Data.
std::string fixturePath(const std::string& name)
{
    const char* data = std::getenv("LOWRIG_TEST_DATA");
    return std::string(data != nullptr ? data : "Tests/Data") + "/Audio/" + name;
}

// A file that cannot be opened gives an empty vector rather than an error, which the caller must
// check for. The division drops trailing bytes that do not fill a double, and the copy takes the
// values in the machine's own byte order.
std::vector<double> referenceSamples(const std::string& name)
{
    std::ifstream in(fixturePath(name + ".f64"), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<double> samples(bytes.size() / sizeof(double));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(double));
    return samples;
}

// The reader is chosen by name, not by content. Searching for ".aif" covers .aiff and .aifc alike,
// so the .aifc fixture reaches the AIFF reader and is refused there.
DecodedAudio decodeFixture(const std::string& name)
{
    const std::string path = fixturePath(name);
    return name.find(".aif") != std::string::npos ? decodeAiff(path.c_str()) : decodeWav(path.c_str());
}

} // namespace

// What one file must decode to. The test compares the first and last channel of each frame, which
// covers every sample only for one or two channels.
struct AcceptedFixture
{
    const char* file;
    int sampleRate;
    int channels;
};

class AcceptedFixtures : public ::testing::TestWithParam<AcceptedFixture>
{
};

TEST_P(AcceptedFixtures, decodeToTheSamplesSoxAndFfmpegDecode)
{
    const AcceptedFixture& fixture = GetParam();
    const std::vector<double> reference = referenceSamples(fixture.file);
    ASSERT_FALSE(reference.empty()) << "missing reference for " << fixture.file;
    const DecodedAudio audio = decodeFixture(fixture.file);
    ASSERT_TRUE(audio.ok) << "refused with " << static_cast<int>(audio.failure);
    EXPECT_EQ(audio.sampleRate, fixture.sampleRate);
    EXPECT_EQ(audio.mono, fixture.channels == 1);
    // The reference is interleaved, so it holds frames times channels values. This must hold
    // before the loop, which indexes the reference by frame.
    ASSERT_EQ(static_cast<size_t>(audio.frames) * static_cast<size_t>(fixture.channels), reference.size());
    for (int frame = 0; frame < audio.frames; ++frame)
    {
        // In stereo, frame 3 starts at index 6, so left is sample 6 and right is sample 7. In mono
        // it starts at index 3 and both sides are compared with sample 3: a mono file has to fill
        // both outputs equally.
        const size_t base = static_cast<size_t>(frame) * static_cast<size_t>(fixture.channels);
        ASSERT_EQ(audio.left[frame], reference[base]) << "frame " << frame;
        ASSERT_EQ(audio.right[frame], reference[base + static_cast<size_t>(fixture.channels) - 1])
            << "frame " << frame;
    }
    // And the format-neutral entry point reads it the same.
    double* left = nullptr;
    double* right = nullptr;
    int frames = 0;
    // The null arguments also check that a caller may leave out the rate and the mono flag.
    ASSERT_TRUE(
        Tolvane::readAudioFile(fixturePath(fixture.file).c_str(), &left, &right, &frames, nullptr, nullptr));
    EXPECT_EQ(std::vector<double>(left, left + frames), audio.left);
    delete[] left;
    delete[] right;
    expectFirstFramesAsRead(fixturePath(fixture.file).c_str());
}

// GoogleTest allows only letters, digits and underscores in parameter names, so
// "wav-u8-mono-44100.wav" becomes "wav_u8_mono_44100_wav". The cast matters because isalnum is
// undefined for negative char values.
std::string fixtureTestName(const char* file)
{
    std::string name;
    for (const char* p = file; *p != '\0'; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// Names must stay unique within the suite after the replacement. The WAV rows alone cover all six
// rates from 44100 to 192000.
INSTANTIATE_TEST_SUITE_P(Fixtures, AcceptedFixtures,
                         ::testing::Values(AcceptedFixture{"wav-u8-mono-44100.wav", 44100, 1},
                                           AcceptedFixture{"wav-s16-stereo-48000.wav", 48000, 2},
                                           AcceptedFixture{"wav-s24-stereo-96000.wav", 96000, 2},
                                           AcceptedFixture{"wav-s24-stereo-192000.wav", 192000, 2},
                                           AcceptedFixture{"wav-s32-mono-88200.wav", 88200, 1},
                                           AcceptedFixture{"wav-f32-stereo-176400.wav", 176400, 2},
                                           AcceptedFixture{"wav-f32-mono-48000.wav", 48000, 1},
                                           AcceptedFixture{"aiff-s8-mono-44100.aiff", 44100, 1},
                                           AcceptedFixture{"aiff-s8-mono-48000.aiff", 48000, 1},
                                           AcceptedFixture{"aiff-s16-stereo-48000.aiff", 48000, 2},
                                           AcceptedFixture{"aiff-s24-stereo-192000.aiff", 192000, 2},
                                           AcceptedFixture{"aiff-s32-mono-96000.aiff", 96000, 1}),
                         [](const ::testing::TestParamInfo<AcceptedFixture>& testCase)
                         { return fixtureTestName(testCase.param.file); });

// A file together with the exact reason its refusal must report.
struct RefusedFixture
{
    const char* file;
    waverror expected;
};

class RefusedFixtures : public ::testing::TestWithParam<RefusedFixture>
{
};

// A refusal for another reason fails too, since the reason is compared as well as the result. The
// last call then checks that the partial reader refuses the same file.
TEST_P(RefusedFixtures, areRefusedForTheirEncoding)
{
    const RefusedFixture& fixture = GetParam();
    const DecodedAudio audio = decodeFixture(fixture.file);
    EXPECT_FALSE(audio.ok);
    EXPECT_EQ(audio.failure, fixture.expected);
    expectFirstFramesAsRead(fixturePath(fixture.file).c_str());
}

// Most rows are refused for what the format declares, but NonFiniteSample concerns the sample
// values themselves. The .aifc file counts as Malformed, not as an unsupported encoding.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, RefusedFixtures,
    ::testing::Values(RefusedFixture{"refused-s16-mono-22050.wav", waverror::UnsupportedRate},
                      RefusedFixture{"refused-s16-6ch-48000.wav", waverror::UnsupportedChannels},
                      RefusedFixture{"refused-alaw-mono-48000.wav", waverror::UnsupportedEncoding},
                      RefusedFixture{"refused-adpcm-mono-48000.wav", waverror::UnsupportedEncoding},
                      RefusedFixture{"refused-f64-mono-48000.wav", waverror::UnsupportedSampleSize},
                      RefusedFixture{"refused-f64-mono-96000.wav", waverror::UnsupportedSampleSize},
                      RefusedFixture{"refused-s16-mono-22050.aiff", waverror::UnsupportedRate},
                      RefusedFixture{"refused-s16-mono-48000.aifc", waverror::Malformed},
                      RefusedFixture{"HandBuilt/refused-f32-nan-inf-48000.wav", waverror::NonFiniteSample},
                      RefusedFixture{"HandBuilt/refused-s24-stereo-align8-48000.wav", waverror::Malformed}),
    [](const ::testing::TestParamInfo<RefusedFixture>& testCase)
    { return fixtureTestName(testCase.param.file); });
