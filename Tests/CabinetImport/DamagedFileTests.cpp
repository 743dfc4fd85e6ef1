#include "AudioFileBuilder.h"
#include "DecodedAudio.h"
#include "FirstFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

using namespace AudioFileBuilder;
using Tolvane::waverror;

// Files cut short or with bytes overwritten: each is read or refused, never read past its end or
// trusted for a size it cannot hold (the sanitizer builds watch every access).

namespace
{

Bytes countingSamples(size_t count)
{
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    return bytes;
}

Bytes sampleWav()
{
    WavFormat format;
    format.channels = 2;
    format.sampleSize = 24;
    return wavFile(
        {extensibleFmtChunk(format, 1), Chunk{"LIST", Bytes(10, 'l')}, dataChunk(countingSamples(60))});
}

Bytes sampleAiff()
{
    return aiffFile(
        {commChunk(2, 10, 24, 96000.0), Chunk{"NAME", Bytes(4, 'n')}, ssndChunk(countingSamples(60))});
}

// A fixed pseudo-random sequence, so that a failure can be replayed.
uint32_t nextRandom(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

} // namespace

TEST(DamagedAudioFiles, everyTruncationIsRefusedAsMalformed)
{
    for (const auto& [name, whole, reader] :
         {std::make_tuple("wav", sampleWav(), decodeWav), std::make_tuple("aiff", sampleAiff(), decodeAiff)})
    {
        const TemporaryFile complete(whole);
        ASSERT_TRUE(reader(complete.c_str()).ok) << name;
        for (size_t length = 0; length < whole.size(); ++length)
        {
            const TemporaryFile file(
                Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
            const DecodedAudio audio = reader(file.c_str());
            ASSERT_FALSE(audio.ok) << name << " cut to " << length;
            ASSERT_EQ(audio.failure, waverror::Malformed) << name << " cut to " << length;
            expectFirstFramesAsRead(file.c_str());
        }
    }
}

TEST(DamagedAudioFiles, overwrittenBytesNeverLeadPastTheData)
{
    uint32_t state = 2024;
    for (const Bytes& whole : {sampleWav(), sampleAiff()})
    {
        for (int variant = 0; variant < 300; ++variant)
        {
            Bytes damaged = whole;
            const int changes = 1 + static_cast<int>(nextRandom(state) % 4);
            for (int i = 0; i < changes; ++i)
            {
                const uint32_t value = nextRandom(state);
                // Mostly the headers, where the sizes and the format live.
                const size_t at =
                    value % 4 == 0 ? value % damaged.size() : value % std::min<size_t>(80, damaged.size());
                damaged[at] = static_cast<uint8_t>(nextRandom(state));
            }
            const TemporaryFile file(damaged);
            double* left = nullptr;
            double* right = nullptr;
            int frames = -1;
            if (Tolvane::readAudioFile(file.c_str(), &left, &right, &frames, nullptr, nullptr))
            {
                // No more frames than the file has bytes, and every one of them readable.
                ASSERT_GE(frames, 0);
                ASSERT_LE(frames, static_cast<int>(damaged.size()));
                const std::vector<double> samples(left, left + frames);
                EXPECT_EQ(std::vector<double>(right, right + frames).size(), samples.size());
            }
            delete[] left;
            delete[] right;
            expectFirstFramesAsRead(file.c_str());
        }
    }
}
