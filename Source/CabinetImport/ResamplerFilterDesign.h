#pragma once

#include <vector>

// The resampler's lowpass filter: the right wing of a Kaiser-windowed sinc (beta 6, cutoff 0.45 of
// the lower rate), sampled tableResolution times per input sample period. Pure functions and
// constant data; any thread.

namespace Tolvane
{

// One entry of the wing beside its difference to the next, so that one filter tap reads one cache
// line.
struct FilterCoefficient
{
    double value;
    // The next entry's value minus this one's; for the last entry, minus its value.
    double delta;
};

// The wing of (int)((filterLengthMultiplier - 1) * tableResolution / 2) entries.
std::vector<FilterCoefficient> designFilterWing(int filterLengthMultiplier, double tableResolution);

// A wing computed when the program was built, by resampler-table-generator, for the editor's
// constants.
struct BuiltInFilterWing
{
    int filterLengthMultiplier;
    double tableResolution;
    int length;
    const FilterCoefficient* entries;
};

extern const BuiltInFilterWing builtInFilterWing;

} // namespace Tolvane
