#pragma once

#include "AudioFileBuilder.h"
#include "DecodedAudio.h"
#include "FirstFrames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Table rows for the WAV and AIFF readers: files that read and what they decode to, files that
// are refused and why.

struct DecodingCase
{
    const char* name;
    AudioFileBuilder::Bytes file;
    int sampleRate;
    bool mono;
    std::vector<double> left;
    std::vector<double> right;
};

struct RefusalCase
{
    const char* name;
    AudioFileBuilder::Bytes file;
    Tolvane::waverror expected;
};

// Parameter rows print as their names in test listings and failure messages.
inline void PrintTo(const DecodingCase& c, std::ostream* os)
{
    *os << c.name;
}
inline void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& row)
{
    return row.param.name;
}

inline void expectDecodes(DecodedAudio::Reader reader, const DecodingCase& c, const char* fileName)
{
    const AudioFileBuilder::TemporaryFile file(c.file, fileName);
    const DecodedAudio audio(reader, file.c_str());
    ASSERT_TRUE(audio.ok) << "refused with " << static_cast<int>(audio.failure);
    EXPECT_EQ(audio.sampleRate, c.sampleRate);
    EXPECT_EQ(audio.mono, c.mono);
    EXPECT_EQ(audio.frames, static_cast<int>(c.left.size()));
    EXPECT_EQ(audio.left, c.left);
    EXPECT_EQ(audio.right, c.right);
    expectFirstFramesAsRead(file.c_str());
}

// The reader refuses the file for c.expected, both when reading it and when only checking it.
inline void expectRefuses(DecodedAudio::Reader reader, const RefusalCase& c, const char* fileName)
{
    const AudioFileBuilder::TemporaryFile file(c.file, fileName);
    const DecodedAudio audio(reader, file.c_str());
    EXPECT_FALSE(audio.ok);
    EXPECT_EQ(audio.failure, c.expected);
    Tolvane::waverror failure{};
    int sampleRate = -1;
    EXPECT_FALSE(reader(file.c_str(), nullptr, nullptr, nullptr, &sampleRate, nullptr, &failure));
    EXPECT_EQ(failure, c.expected);
    EXPECT_EQ(sampleRate, -1);
    expectFirstFramesAsRead(file.c_str());
}
