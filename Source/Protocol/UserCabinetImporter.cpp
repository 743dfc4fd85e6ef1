/*
 * Turns a sound file into the two halves of a cabinet impulse, left channel first. loadImpulse
 * reads the file, converts it to the cabinet's sample rate where needed, and cuts or zero-fills
 * each half to cabinetImpulseLength; importCabinet places both halves in one array and reports a
 * failed load as a Result.
 */
#include "UserCabinetImporter.h"

#include "AudioFileReader.h"
#include "Resampler.h"

#include <algorithm>
#include <memory>

namespace Tolvane
{
namespace
{

// Converts one channel; returns the number of samples written to output (cabinetImpulseLength).
int convertChannel(Resampler& resampler, const double* input, int frames, double factor, double* output)
{
    // One resampler serves both channels, so state left from the first must not run into the
    // second.
    resampler.reset();
    int used = 0;
    return resampler.process(input, frames, true, used, output, factor, cabinetImpulseLength);
}

} // namespace

bool loadImpulse(const char* path, float* firstHalf, float* secondHalf)
{
    Resampler resampler(35, true, 1.0 / 12.0, 12.0, 4096.0);
    double* left = nullptr;
    double* right = nullptr;
    int frames = 0;
    int sampleRate = 0;
    const bool read = readAudioFile(path, &left, &right, &frames, &sampleRate, nullptr);
    // Owned at once so that every return frees them. They must be separate arrays, as deliverSound
    // makes them even for mono.
    const std::unique_ptr<double[]> leftOwner(left);
    const std::unique_ptr<double[]> rightOwner(right);

    std::fill(firstHalf, firstHalf + cabinetImpulseLength, 0.0f);
    std::fill(secondHalf, secondHalf + cabinetImpulseLength, 0.0f);
    if (!read)
    {
        // A failed read leaves a single unit sample in each half, an impulse that passes sound
        // unchanged.
        firstHalf[0] = 1.0f;
        secondHalf[0] = 1.0f;
        return false;
    }

    double leftOut[cabinetImpulseLength] = {};
    double rightOut[cabinetImpulseLength] = {};
    int count;
    if (sampleRate == cabinetSampleRate)
    {
        count = std::min(frames, cabinetImpulseLength);
        std::copy(left, left + count, leftOut);
        std::copy(right, right + count, rightOut);
    }
    else
    {
        // Target rate over source rate: a file at twice the cabinet's rate gives 0.5.
        const double factor = static_cast<double>(cabinetSampleRate) / sampleRate;
        convertChannel(resampler, left, frames, factor, leftOut);
        // One count serves both halves, because both channels have the same frames and factor.
        count = convertChannel(resampler, right, frames, factor, rightOut);
    }
    for (int i = 0; i < count; ++i)
    {
        firstHalf[i] = static_cast<float>(leftOut[i]);
        secondHalf[i] = static_cast<float>(rightOut[i]);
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
