/*
 * Resamples the start of a channel to cabinetSampleRate, reading only as many input frames as the
 * wanted samples depend on; input already at that rate is copied unchanged.
 */
#include "CabinetImport/DeviceRateConverter.h"

#include "CabinetImport/UserCabinetImporter.h"

#include <algorithm>
#include <cmath>

namespace Tolvane
{

DeviceRateConverter::DeviceRateConverter(int inputRate)
    : sampleRate(inputRate), resampler(35, true, 1.0 / 12.0, 12.0, 4096.0)
{
}

double DeviceRateConverter::factor() const
{
    return static_cast<double>(cabinetSampleRate) / sampleRate;
}

int DeviceRateConverter::framesFor(int count) const
{
    if (sampleRate == cabinetSampleRate)
        return count;
    // With a 96000 Hz input and a 48000 Hz target the factor is 0.5, so 1024 samples need 2046 +
    // history + 2 frames.
    return static_cast<int>(std::ceil((count - 1) / factor())) + resampler.getHistory() + 2;
}

std::vector<double> DeviceRateConverter::convert(const double* frames, int frameCount, int fileFrames,
                                                 int count)
{
    std::vector<double> output(static_cast<size_t>(count), 0.0);
    const int used = std::min(frameCount, framesFor(count));
    if (sampleRate == cabinetSampleRate)
    {
        std::copy(frames, frames + used, output.begin());
        return output;
    }
    // The resampler outlives the call, so state from an earlier channel must not leak into this
    // one.
    resampler.reset();
    int taken = 0;
    resampler.process(frames, used, used == fileFrames, taken, output.data(), factor(), count);
    return output;
}

} // namespace Tolvane
