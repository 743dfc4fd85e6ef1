// The WAV and AIFF reader over any bytes: the full read, the check-only read and the reader of
// first frames must agree, and whatever they decode is finite.

#include "CabinetImport/AudioFileReader.h"
#include "FuzzFile.h"
#include "FuzzInput.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
struct Channels
{
    ~Channels()
    {
        delete[] left;
        delete[] right;
    }
    double* left = nullptr;
    double* right = nullptr;
};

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

    Channels channels;
    int frames = -1;
    int rate = 0;
    bool mono = false;
    const bool read = Tolvane::readAudioFile(path, &channels.left, &channels.right, &frames, &rate, &mono);

    int checkedRate = 0;
    bool checkedMono = false;
    const bool checked = Tolvane::readAudioFile(path, nullptr, nullptr, nullptr, &checkedRate, &checkedMono);
    Tolvane::AudioFileFrames opened(path);
    FUZZ_CHECK(opened.isOpen() == checked);
    FUZZ_CHECK(checked == read);

    if (read)
    {
        FUZZ_CHECK(frames >= 0 && channels.left != nullptr && channels.right != nullptr);
        FUZZ_CHECK(rate == checkedRate && mono == checkedMono && rate == opened.getSampleRate());
        FUZZ_CHECK(frames == opened.getFrameCount());
        checkSamples(channels.left, channels.right, frames);
        if (mono)
            for (int i = 0; i < frames; ++i)
                FUZZ_CHECK(channels.left[i] == channels.right[i]);
    }
    if (opened.isOpen())
    {
        const int count = std::min(opened.getFrameCount(), 4096);
        std::vector<double> left(static_cast<size_t>(count));
        std::vector<double> right(static_cast<size_t>(count));
        if (opened.readFirstFrames(count, left.data(), right.data()))
        {
            checkSamples(left.data(), right.data(), count);
            if (read)
                for (int i = 0; i < count; ++i)
                    FUZZ_CHECK(left[i] == channels.left[i] && right[i] == channels.right[i]);
        }
    }
    return 0;
}
