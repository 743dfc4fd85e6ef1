/*
 * Computes one half of a symmetric lowpass filter as a table of values and differences.
 * designFilterWing samples a sinc, tapers it with a Kaiser window built from besselI0, then makes
 * a second pass for the differences, which need the finished values. Nothing is shared between
 * calls.
 */
#include "CabinetImport/ResamplerFilterDesign.h"

#include <algorithm>
#include <cmath>

namespace Tolvane
{
namespace
{

constexpr double pi = 3.14159265358979323846;
constexpr double kaiserBeta = 6.0;
// Lowpass cutoff: 0.45 of the lower rate, written as 2 * 0.45.
constexpr double rolloff = 0.9;

// Modified Bessel function of the first kind, order zero, for x >= 0: the polynomial
// approximations 9.8.1 and 9.8.2 of Abramowitz and Stegun.
double besselI0(double x)
{
    if (x < 3.75)
    {
        const double t = x / 3.75;
        const double y = t * t;
        return 1.0 +
               y * (3.5156229 +
                    y * (3.0899424 + y * (1.2067492 + y * (0.2659732 + y * (0.0360768 + y * 0.0045813)))));
    }
    const double u = 3.75 / x;
    const double scaled =
        0.39894228 +
        u * (0.01328592 +
             u * (0.00225319 +
                  u * (-0.00157565 +
                       u * (0.00916281 +
                            u * (-0.02057706 + u * (0.02635537 + u * (-0.01647633 + u * 0.00392377)))))));
    // The polynomial approximates I0(x) * sqrt(x) / exp(x), so both factors are put back here.
    return scaled * std::exp(x) / std::sqrt(x);
}

} // namespace

std::vector<FilterCoefficient> designFilterWing(int filterLengthMultiplier, double tableResolution)
{
    // The cast to int drops a fraction: multiplier 3 and resolution 4 give 2 * 4 * 0.5 = 4
    // entries.
    std::vector<FilterCoefficient> wing(
        static_cast<size_t>(static_cast<int>((filterLengthMultiplier - 1) * tableResolution * 0.5)));
    const double windowScale = 1.0 / besselI0(kaiserBeta);
    const double last = static_cast<double>(wing.size()) - 1;
    for (size_t i = 0; i < wing.size(); ++i)
    {
        // r runs from 0 at the centre to 1 at the last entry, where the window has fallen to 1 /
        // I0(6), about 0.015.
        const double r = static_cast<double>(i) / last;
        const double window = besselI0(kaiserBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) * windowScale;
        const double t = static_cast<double>(i) * pi / tableResolution;
        // At i = 0 the quotient would be 0 / 0; its limit is rolloff.
        wing[i].value = (i == 0 ? rolloff : std::sin(rolloff * t) / t) * window;
    }
    for (size_t i = 0; i + 1 < wing.size(); ++i)
        wing[i].delta = wing[i + 1].value - wing[i].value;
    // Interpolating past the last entry thus runs down to zero.
    if (!wing.empty())
        wing.back().delta = -wing.back().value;
    return wing;
}

} // namespace Tolvane
