/*
 * Converts between frequencies and positions from 0 to 1 on a plot axis. The axis has three
 * stretches, each logarithmic in itself, which gives 30 to 200 Hz 46 % of the width. Both
 * directions read the same table, so they undo each other within its range.
 */
#include "ResponsePlot/ResponseAxis.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ResponseAxis
{
namespace
{

struct Stretch
{
    double fromHz;
    double toHz;
    double fromPosition;
    double toPosition;
};

// Each stretch must start where the one before ends, in both frequency and position, or the axis
// would jump.
constexpr std::array<Stretch, 3> stretches = {
    Stretch{lowestHz, 30.0, 0.0, 0.04},
    Stretch{30.0, 200.0, 0.04, 0.50},
    Stretch{200.0, highestHz, 0.50, 1.0},
};

} // namespace

double positionOf(double hz)
{
    const double clamped = std::clamp(hz, lowestHz, highestHz);
    // The first stretch that reaches the value is used: 100 Hz falls in the second and lands at
    // about 0.332.
    for (const Stretch& stretch : stretches)
        if (clamped <= stretch.toHz)
            return stretch.fromPosition + (stretch.toPosition - stretch.fromPosition) *
                                              std::log(clamped / stretch.fromHz) /
                                              std::log(stretch.toHz / stretch.fromHz);
    return 1.0;
}

double frequencyAt(double position)
{
    const double clamped = std::clamp(position, 0.0, 1.0);
    // Position 0.27, halfway through the second stretch, gives 30 * sqrt(200 / 30), about 77.5 Hz.
    for (const Stretch& stretch : stretches)
        if (clamped <= stretch.toPosition)
            return stretch.fromHz *
                   std::pow(stretch.toHz / stretch.fromHz,
                            (clamped - stretch.fromPosition) / (stretch.toPosition - stretch.fromPosition));
    return highestHz;
}

std::vector<double> plotFrequencies(int count)
{
    std::vector<double> frequencies;
    // Both ends are included, so count must not be 1; three points give lowestHz, 200 Hz and
    // highestHz.
    for (int i = 0; i < count; ++i)
        frequencies.push_back(frequencyAt(static_cast<double>(i) / (count - 1)));
    return frequencies;
}

const std::vector<Mark>& frequencyMarks()
{
    static const std::vector<Mark> marks = {
        {20, "20"},   {30, "30"},   {40, "40"},   {50, ""},       {60, "60"},     {70, ""},
        {80, "80"},   {90, ""},     {100, "100"}, {150, ""},      {200, "200"},   {500, "500"},
        {1000, "1k"}, {2000, "2k"}, {5000, "5k"}, {10000, "10k"}, {20000, "20k"},
    };
    return marks;
}

} // namespace ResponseAxis
