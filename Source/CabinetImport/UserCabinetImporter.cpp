/*
 * Turns an audio file into two impulse halves of fixed length, or into two unit impulses when a
 * step fails. loadImpulse opens the file, reads only the frames the rate converter needs, converts
 * each channel and narrows the result to float. importCabinet lays the halves one after the other
 * in the cabinet's samples.
 */
#include "CabinetImport/UserCabinetImporter.h"

#include "CabinetImport/AudioFileReader.h"
#include "CabinetImport/DeviceRateConverter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Tolvane
{
namespace
{

bool failWithUnitImpulses(float* firstHalf, float* secondHalf)
{
    // Both halves are overwritten whole, since a failure may come after one has been filled. The
    // result is false so that a caller can return this call directly.
    std::fill(firstHalf, firstHalf + cabinetImpulseLength, 0.0f);
    std::fill(secondHalf, secondHalf + cabinetImpulseLength, 0.0f);
    firstHalf[0] = 1.0f;
    secondHalf[0] = 1.0f;
    return false;
}

} // namespace

bool toDeviceSamples(const double* converted, float* samples)
{
    for (int i = 0; i < cabinetImpulseLength; ++i)
    {
        samples[i] = static_cast<float>(converted[i]);
        // Samples near the float range may convert beyond it; the device's DSP takes no infinity.
        if (!std::isfinite(samples[i]))
            return false;
    }
    return true;
}

bool loadImpulse(const char* path, float* firstHalf, float* secondHalf)
{
    AudioFileFrames file(path);
    if (!file.isOpen())
        return failWithUnitImpulses(firstHalf, secondHalf);
    DeviceRateConverter converter(file.getSampleRate());
    // A long recording is thus not read whole. The converter still gets the full frame count
    // below, beside the number actually read.
    const int frames = std::min(file.getFrameCount(), converter.framesFor(cabinetImpulseLength));
    std::vector<double> left(static_cast<size_t>(frames));
    std::vector<double> right(static_cast<size_t>(frames));
    if (!file.readFirstFrames(frames, left.data(), right.data()))
        return failWithUnitImpulses(firstHalf, secondHalf);

    const auto leftOut = converter.convert(left.data(), frames, file.getFrameCount(), cabinetImpulseLength);
    const auto rightOut = converter.convert(right.data(), frames, file.getFrameCount(), cabinetImpulseLength);
    // The second half is not written when the first fails; the fallback then fills both.
    if (!toDeviceSamples(leftOut.data(), firstHalf) || !toDeviceSamples(rightOut.data(), secondHalf))
        return failWithUnitImpulses(firstHalf, secondHalf);
    return true;
}

Result importCabinet(const char* path, std::array<float, TolvaneData::cabinetSampleCount>& samples)
{
    if (!loadImpulse(path, samples.data(), samples.data() + cabinetImpulseLength))
        return TOLVANE_ERROR("Error loading impulse file");
    return Result::success;
}

} // namespace Tolvane
