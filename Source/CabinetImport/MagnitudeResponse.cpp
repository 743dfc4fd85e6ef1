/*
 * Turns samples into a table of dB levels, one per FFT bin, and answers queries by frequency from
 * it. The constructor does the transform; decibelsAt and curve just read the table.
 */
#include "CabinetImport/MagnitudeResponse.h"

#include "CabinetImport/FourierTransform.h"

#include <algorithm>
#include <cmath>

namespace Tolvane
{

MagnitudeResponse::MagnitudeResponse(const double* samples, int count, int rate) : sampleRate(rate)
{
    // Every studio rate is a multiple of 5, so a fifth of a second is a whole number of samples.
    const size_t fifth = static_cast<size_t>(rate / 5);
    // Rounds up to whole fifths, and to at least one even for no samples. At 48 kHz, 1024 samples
    // give length 9600 and 5 Hz bins; 10000 give 19200 and 2.5 Hz bins.
    const size_t length = fifth * std::max<size_t>(1, (static_cast<size_t>(count) + fifth - 1) / fifth);
    binWidth = static_cast<double>(rate) / static_cast<double>(length);
    const auto bins = forwardRealTransform(samples, static_cast<size_t>(count), length);
    decibels.reserve(bins.size());
    for (const auto& bin : bins)
    {
        const double magnitude = std::abs(bin);
        decibels.push_back(magnitude > 0.0 ? std::max(floorDb, 20.0 * std::log10(magnitude)) : floorDb);
    }
}

double MagnitudeResponse::decibelsAt(double hz) const
{
    // A default-constructed response has a binWidth of 0, so this return must come before the
    // division.
    if (decibels.empty())
        return floorDb;
    const double position = std::clamp(hz / binWidth, 0.0, static_cast<double>(decibels.size() - 1));
    const double nearest = std::round(position);
    // Frequencies on a bin are read as they are, without interpolation's rounding.
    if (std::fabs(position - nearest) < 1e-9)
        return decibels[static_cast<size_t>(nearest)];
    const size_t below = static_cast<size_t>(position);
    const size_t above = std::min(below + 1, decibels.size() - 1);
    // With 5 Hz bins, 12 Hz is position 2.4, so the result lies 0.4 of the way from bin 2 to bin
    // 3.
    const double fraction = position - static_cast<double>(below);
    return decibels[below] + (decibels[above] - decibels[below]) * fraction;
}

std::vector<float> MagnitudeResponse::curve(const std::vector<double>& frequencies) const
{
    std::vector<float> levels;
    levels.reserve(frequencies.size());
    for (double hz : frequencies)
        levels.push_back(static_cast<float>(decibelsAt(hz)));
    return levels;
}

} // namespace Tolvane
