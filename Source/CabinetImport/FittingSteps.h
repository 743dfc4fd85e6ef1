#pragma once

#include <cstddef>
#include <vector>

// The single steps that fit an impulse response into the device's slot, on samples at 48 kHz.
// Pure functions: any thread.

namespace Tolvane
{

// The onset is the first sample within onsetThresholdDb of the peak magnitude; preOnsetSamples
// before it are kept, so that the rise of a band-limited onset (and the ringing the resampler's
// filter puts in front of it) is not cut.
constexpr double onsetThresholdDb = -30.0;
constexpr int preOnsetSamples = 12;

// Removes the samples before the kept pre-onset; returns how many were removed (0 for silence).
int trimBeforeOnset(std::vector<double>& samples);

// Multiplies the last length samples of samples[0..count) by the falling half of a Hann window,
// reaching 0 at the last sample (length <= count).
void fadeOutEnd(double* samples, int count, int length);

// The minimum-phase response with the magnitude of samples, by the real cepstrum: the log
// magnitude on a grid (a power of two) of at least minimumPhaseOversampling times the input's
// length and at least minimumPhaseGrid, its cepstrum folded onto positive quefrencies, and back.
// For a 1024-sample response the grid keeps the magnitude within 0.002 dB of the input's up to
// 20 kHz (measured on the factory cabinets; 16384 points give 0.05 dB, 4096 give 2.4 dB).
// Magnitudes are floored at minimumPhaseFloorDb below the peak, where the logarithm would
// otherwise run away. Gives the first count samples of the result.
constexpr int minimumPhaseOversampling = 4;
constexpr size_t minimumPhaseGrid = 65536;
constexpr double minimumPhaseFloorDb = -200.0;
std::vector<double> minimumPhase(const std::vector<double>& samples, int count);

// The energy of samples[0..count) in dB (10 log10 of the sum of squares; the level of white noise
// through it against the noise), or silentLevelDb for silence.
constexpr double silentLevelDb = -300.0;
double energyLevelDb(const float* samples, int count);
double energyLevelDb(const double* samples, int count);

} // namespace Tolvane
