/*
 * Trims, fades, measures and rephases impulse responses. Trimming and fading change the caller's
 * samples in place, while minimumPhase returns a new response, going from spectrum to log
 * magnitude to folded cepstrum and back. Silence is handled apart in trimming, rephasing and
 * measuring, since a peak or energy of zero gives no usable threshold or logarithm.
 */
#include "CabinetImport/FittingSteps.h"

#include "CabinetImport/FourierTransform.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace Tolvane
{
namespace
{

double peakMagnitude(const std::vector<double>& samples)
{
    double peak = 0.0;
    for (double sample : samples)
        peak = std::max(peak, std::fabs(sample));
    return peak;
}

size_t gridLength(size_t length)
{
    // 1024 samples need 4096 points and so get the minimum of 65536; 20000 samples need 80000 and
    // get 131072.
    size_t grid = minimumPhaseGrid;
    while (grid < length * minimumPhaseOversampling)
        grid *= 2;
    return grid;
}

template <typename Sample>
double energyOf(const Sample* samples, int count)
{
    double energy = 0.0;
    for (int i = 0; i < count; ++i)
        energy += static_cast<double>(samples[i]) * static_cast<double>(samples[i]);
    return energy > 0.0 ? 10.0 * std::log10(energy) : silentLevelDb;
}

} // namespace

int trimBeforeOnset(std::vector<double>& samples)
{
    const double threshold = peakMagnitude(samples) * std::pow(10.0, onsetThresholdDb / 20.0);
    if (threshold <= 0.0)
        return 0;
    const auto onset = std::find_if(samples.begin(), samples.end(),
                                    [threshold](double sample) { return std::fabs(sample) >= threshold; });
    // An onset at index 100 removes 88 samples; one at index 5 removes none. The peak itself
    // passes the threshold, so a sample that is not silent has an onset to find.
    const int removed = std::max(0, static_cast<int>(onset - samples.begin()) - preOnsetSamples);
    samples.erase(samples.begin(), samples.begin() + removed);
    return removed;
}

void fadeOutEnd(double* samples, int count, int length)
{
    const double pi = std::acos(-1.0);
    // Using i + 1 puts the window's zero on the last sample: a length of 4 gives factors of about
    // 0.854, 0.5, 0.146 and 0.
    for (int i = 0; i < length; ++i)
        samples[count - length + i] *= 0.5 * (1.0 + std::cos(pi * (i + 1) / length));
}

std::vector<double> minimumPhase(const std::vector<double>& samples, int count)
{
    std::vector<double> result(static_cast<size_t>(count), 0.0);
    if (samples.empty())
        return result;
    const size_t grid = gridLength(samples.size());
    const auto spectrum = forwardRealTransform(samples.data(), samples.size(), grid);

    double peak = 0.0;
    for (const auto& bin : spectrum)
        peak = std::max(peak, std::abs(bin));
    if (peak <= 0.0)
        return result;
    const double floor = peak * std::pow(10.0, minimumPhaseFloorDb / 20.0);
    std::vector<std::complex<double>> logMagnitude(spectrum.size());
    for (size_t i = 0; i < spectrum.size(); ++i)
        logMagnitude[i] = std::log(std::max(std::abs(spectrum[i]), floor));

    // The real cepstrum is even; the minimum-phase one keeps quefrency 0 and grid / 2 and doubles
    // the positive quefrencies in between.
    std::vector<double> cepstrum = inverseRealTransform(logMagnitude, grid);
    // The 1 / grid of an inverse transform is applied here, along with the folding, and again to
    // the response below.
    const double scale = 1.0 / static_cast<double>(grid);
    cepstrum[0] *= scale;
    for (size_t i = 1; i < grid / 2; ++i)
        cepstrum[i] *= 2.0 * scale;
    cepstrum[grid / 2] *= scale;
    std::fill(cepstrum.begin() + static_cast<std::ptrdiff_t>(grid / 2) + 1, cepstrum.end(), 0.0);

    // The exponential turns the real part back into the floored magnitude, and the imaginary part
    // that the folding produced into the phase.
    auto logSpectrum = forwardRealTransform(cepstrum.data(), grid, grid);
    for (auto& bin : logSpectrum)
        bin = std::exp(bin);
    const std::vector<double> response = inverseRealTransform(logSpectrum, grid);
    // When count is larger than the grid, the samples past it stay zero.
    for (int i = 0; i < count && static_cast<size_t>(i) < grid; ++i)
        result[static_cast<size_t>(i)] = response[static_cast<size_t>(i)] * scale;
    return result;
}

double energyLevelDb(const float* samples, int count)
{
    return energyOf(samples, count);
}

double energyLevelDb(const double* samples, int count)
{
    return energyOf(samples, count);
}

} // namespace Tolvane
