// The WAV and AIFF reader over any bytes: the full read, the check-only read and the reader of
// first frames must agree, and whatever they decode is finite.

#include "CabinetImport/AudioFileReader.h"
#include "FuzzFile.h"
#include "FuzzInput.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
void checkSamples(const double* left, const double* right, int frames)
{
    for (int i = 0; i < frames; ++i)
        FUZZ_CHECK(std::isfinite(left[i]) && std::isfinite(right[i]));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFile file;
    const char* path = file.write(data, size);

    double* leftArray = nullptr;
    double* rightArray = nullptr;
    // Starts at -1 so that a read that succeeds without setting the count fails the check below.
    int frames = -1;
    int rate = 0;
    bool mono = false;
    const bool read = Tolvane::readAudioFile(path, &leftArray, &rightArray, &frames, &rate, &mono);
    // Owned at once, whatever the read returned, so the arrays are freed on every path; null is
    // fine here.
    const std::unique_ptr<double[]> left(leftArray);
    const std::unique_ptr<double[]> right(rightArray);

    int checkedRate = 0;
    bool checkedMono = false;
    const bool checked = Tolvane::readAudioFile(path, nullptr, nullptr, nullptr, &checkedRate, &checkedMono);
    Tolvane::AudioFileFrames opened(path);
    FUZZ_CHECK(opened.isOpen() == checked);
    // With the check above, all three readers accept or reject the same input, so an open file
    // below was also read in full.
    FUZZ_CHECK(checked == read);

    if (read)
    {
        FUZZ_CHECK(frames >= 0 && left != nullptr && right != nullptr);
        FUZZ_CHECK(rate == checkedRate && mono == checkedMono && rate == opened.getSampleRate());
        FUZZ_CHECK(frames == opened.getFrameCount());
        checkSamples(left.get(), right.get(), frames);
        // A mono file must fill both channels alike. Exact comparison works because checkSamples
        // has already ruled out NaN, which never equals itself.
        if (mono)
            for (int i = 0; i < frames; ++i)
                FUZZ_CHECK(left[i] == right[i]);
    }
    if (opened.isOpen())
    {
        // Caps the second read and its buffers: a file of 10,000 frames is compared over its first
        // 4096, one of 100 over all 100.
        const int count = std::min(opened.getFrameCount(), 4096);
        std::vector<double> firstLeft(static_cast<size_t>(count));
        std::vector<double> firstRight(static_cast<size_t>(count));
        // A refusal here is accepted, even after a good full read; only frames that are delivered
        // must match it exactly.
        if (opened.readFirstFrames(count, firstLeft.data(), firstRight.data()))
        {
            checkSamples(firstLeft.data(), firstRight.data(), count);
            if (read)
                for (int i = 0; i < count; ++i)
                    FUZZ_CHECK(firstLeft[i] == left[i] && firstRight[i] == right[i]);
        }
    }
    return 0;
}
