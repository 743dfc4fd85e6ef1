#pragma once

#include <vector>

// The magnitude response of an impulse response: the discrete-time Fourier transform of its
// samples at their rate, in dB (20 log10 of the magnitude, unnormalised). Computed by one FFT of
// the samples padded with zeros to a whole number of fifths of a second, so that every multiple of
// 5 Hz is a bin and read exactly; between bins the dB values are interpolated linearly. Made on
// any thread, then read-only.

namespace Tolvane
{

class MagnitudeResponse
{
public:
    MagnitudeResponse() = default;
    MagnitudeResponse(const double* samples, int count, int sampleRate);

    int getSampleRate() const { return sampleRate; }
    bool isEmpty() const { return decibels.empty(); }

    // The level at hz (0 <= hz <= half the rate), at least floorDb.
    double decibelsAt(double hz) const;
    // decibelsAt for each of frequencies.
    std::vector<float> curve(const std::vector<double>& frequencies) const;

    // The dB given to a magnitude of 0.
    static constexpr double floorDb = -300.0;

private:
    int sampleRate = 0;
    double binWidth = 0.0;
    std::vector<double> decibels;
};

} // namespace Tolvane
