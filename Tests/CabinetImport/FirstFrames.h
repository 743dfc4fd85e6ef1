/*
 * Reads a file whole with readAudioFile, opens it again with AudioFileFrames and compares the two.
 * It suits refused files as well, since both must then refuse.
 */
#pragma once

#include "CabinetImport/AudioFileReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// AudioFileFrames accepts exactly the files readAudioFile reads, and decodes any number of their
// first frames to the samples readAudioFile gives.
inline void expectFirstFramesAsRead(const char* path)
{
    double* leftArray = nullptr;
    double* rightArray = nullptr;
    int frames = 0;
    int sampleRate = 0;
    const bool read = Tolvane::readAudioFile(path, &leftArray, &rightArray, &frames, &sampleRate, nullptr);
    // Ownership passes to the smart pointers at once, because a failing ASSERT returns from the
    // function early.
    const std::unique_ptr<double[]> left(leftArray);
    const std::unique_ptr<double[]> right(rightArray);

    Tolvane::AudioFileFrames file(path);
    ASSERT_EQ(file.isOpen(), read);
    if (!read)
    {
        EXPECT_EQ(file.getFrameCount(), 0);
        // On a file that did not open even a request for zero frames must fail.
        EXPECT_FALSE(file.readFirstFrames(0, nullptr, nullptr));
        return;
    }
    EXPECT_EQ(file.getSampleRate(), sampleRate);
    ASSERT_EQ(file.getFrameCount(), frames);
    // For 5 frames the counts are 5, 0, 3 and 5. Going on after a full read shows that each call
    // starts again at the first frame.
    for (int count : {frames, 0, (frames + 1) / 2, frames})
    {
        // The extra last element keeps its -2.0 unless the reader writes past the requested count,
        // which is checked after the loop.
        std::vector<double> firstLeft(static_cast<size_t>(count) + 1, -2.0);
        std::vector<double> firstRight(static_cast<size_t>(count) + 1, -2.0);
        ASSERT_TRUE(file.readFirstFrames(count, firstLeft.data(), firstRight.data())) << count;
        for (int i = 0; i < count; ++i)
        {
            ASSERT_EQ(firstLeft[static_cast<size_t>(i)], left[static_cast<size_t>(i)])
                << i << " of " << count;
            ASSERT_EQ(firstRight[static_cast<size_t>(i)], right[static_cast<size_t>(i)])
                << i << " of " << count;
        }
        EXPECT_EQ(firstLeft.back(), -2.0);
        EXPECT_EQ(firstRight.back(), -2.0);
    }
    // Counts outside 0 to frames must be refused, not clamped.
    std::vector<double> beyond(static_cast<size_t>(frames) + 1);
    EXPECT_FALSE(file.readFirstFrames(frames + 1, beyond.data(), beyond.data()));
    EXPECT_FALSE(file.readFirstFrames(-1, beyond.data(), beyond.data()));
}
