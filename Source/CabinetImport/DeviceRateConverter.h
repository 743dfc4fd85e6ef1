#pragma once

#include "CabinetImport/Resampler.h"

#include <vector>

// Converts one channel of an impulse response to the device's 48 kHz with the import's resampler
// (35 zero crossings, 4096 table entries per crossing). One thread at a time per object.

namespace Tolvane
{

class DeviceRateConverter
{
public:
    explicit DeviceRateConverter(int sampleRate);

    // How many frames from the start of the input decide the first count converted samples: the
    // input up to the last one's time and the filter's history beyond it (a sample more for the
    // phase, one for rounding). The resampler makes those samples from these frames exactly as
    // from the whole input, since it never reads past that point for them.
    int framesFor(int count) const;

    // The first count samples at 48 kHz (zeros after the converted ones) of a channel whose first
    // frameCount frames are frames, out of fileFrames in all; the filter is flushed when
    // frameCount reaches fileFrames.
    std::vector<double> convert(const double* frames, int frameCount, int fileFrames, int count);

private:
    double factor() const;

    int sampleRate;
    Resampler resampler;
};

} // namespace Tolvane
