#pragma once

#include "Core/Result.h"
#include "DeviceData/TolvaneData.h"

#include <array>

// Turns an impulse-response audio file into the 2048 samples of a user cabinet: the left channel
// converted to 48 kHz and cut to 1024 samples in the first half, the right channel likewise in
// the second. Any thread may call these; concurrent imports share only the resampler's read-only
// filter table.

namespace Tolvane
{

// Samples per cabinet half and the device's rate.
constexpr int cabinetImpulseLength = 1024;
constexpr int cabinetSampleRate = 48000;

// Reads the file at path (WAV or AIFF) and fills firstHalf and secondHalf (cabinetImpulseLength
// floats each, owned by the caller) with the two converted channels, zero after the converted
// samples. Returns false when the file cannot be read or a converted sample is not a finite
// float; both halves then hold a unit impulse.
bool loadImpulse(const char* path, float* firstHalf, float* secondHalf);

// Rounds cabinetImpulseLength converted samples to the floats the device plays; false when one is
// not a finite float.
bool toDeviceSamples(const double* converted, float* samples);

// loadImpulse into a cabinet's samples. The only failure is "Error loading impulse file", which
// leaves a unit impulse in each half.
Result importCabinet(const char* path, std::array<float, TolvaneData::cabinetSampleCount>& samples);

} // namespace Tolvane
