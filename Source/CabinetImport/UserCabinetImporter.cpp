#include "CabinetImport/UserCabinetImporter.h"

#include "CabinetImport/AudioFileReader.h"
#include "CabinetImport/Resampler.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Tolvane
{
namespace
{

double conversionFactor(int sampleRate)
{
    return static_cast<double>(cabinetSampleRate) / sampleRate;
}

// The frames of the file that make the cabinet. Converted, the first cabinetImpulseLength
// outputs need the input up to the last one's time and the filter's history beyond it (a sample
// more for the phase, one for rounding): the resampler produces them from those frames exactly as
// from the whole file, since it never reads past that point for them.
int framesToDecode(const AudioFileFrames& file, const Resampler& resampler)
{
    int needed = cabinetImpulseLength;
    if (file.getSampleRate() != cabinetSampleRate)
        needed =
            static_cast<int>(std::ceil((cabinetImpulseLength - 1) / conversionFactor(file.getSampleRate()))) +
            resampler.getHistory() + 2;
    return std::min(file.getFrameCount(), needed);
}

// Converts the decoded frames of one channel, flushing the filter when they end the file; returns
// the number of samples written to output (at most cabinetImpulseLength).
int convertChannel(Resampler& resampler, const std::vector<double>& input, bool endOfFile, double factor,
                   double* output)
{
    resampler.reset();
    int used = 0;
    return resampler.process(input.data(), static_cast<int>(input.size()), endOfFile, used, output, factor,
                             cabinetImpulseLength);
}

bool failWithUnitImpulses(float* firstHalf, float* secondHalf)
{
    std::fill(firstHalf, firstHalf + cabinetImpulseLength, 0.0f);
    std::fill(secondHalf, secondHalf + cabinetImpulseLength, 0.0f);
    firstHalf[0] = 1.0f;
    secondHalf[0] = 1.0f;
    return false;
}

} // namespace

bool loadImpulse(const char* path, float* firstHalf, float* secondHalf)
{
    Resampler resampler(35, true, 1.0 / 12.0, 12.0, 4096.0);
    AudioFileFrames file(path);
    const int frames = file.isOpen() ? framesToDecode(file, resampler) : 0;
    std::vector<double> left(static_cast<size_t>(frames));
    std::vector<double> right(static_cast<size_t>(frames));
    const bool read = file.readFirstFrames(frames, left.data(), right.data());

    if (!read)
        return failWithUnitImpulses(firstHalf, secondHalf);

    double leftOut[cabinetImpulseLength] = {};
    double rightOut[cabinetImpulseLength] = {};
    int count = frames;
    if (file.getSampleRate() == cabinetSampleRate)
    {
        std::copy(left.begin(), left.end(), leftOut);
        std::copy(right.begin(), right.end(), rightOut);
    }
    else
    {
        const double factor = conversionFactor(file.getSampleRate());
        const bool endOfFile = frames == file.getFrameCount();
        convertChannel(resampler, left, endOfFile, factor, leftOut);
        count = convertChannel(resampler, right, endOfFile, factor, rightOut);
    }
    std::fill(firstHalf, firstHalf + cabinetImpulseLength, 0.0f);
    std::fill(secondHalf, secondHalf + cabinetImpulseLength, 0.0f);
    for (int i = 0; i < count; ++i)
    {
        firstHalf[i] = static_cast<float>(leftOut[i]);
        secondHalf[i] = static_cast<float>(rightOut[i]);
        // Samples near the float range may convert beyond it; the device's DSP takes no infinity.
        if (!std::isfinite(firstHalf[i]) || !std::isfinite(secondHalf[i]))
            return failWithUnitImpulses(firstHalf, secondHalf);
    }
    return true;
}

Result importCabinet(const char* path, std::array<float, TolvaneData::cabinetSampleCount>& samples)
{
    if (!loadImpulse(path, samples.data(), samples.data() + cabinetImpulseLength))
        return TOLVANE_ERROR("Error loading impulse file");
    return Result::success;
}

} // namespace Tolvane
