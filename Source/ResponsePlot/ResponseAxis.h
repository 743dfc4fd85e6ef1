#pragma once

#include <vector>

// The plot's frequency axis: logarithmic from 20 Hz to 20 kHz, with the bass from 30 to 200 Hz
// stretched to 46 % of the width (a plain log axis gives it 27 %), where a cut to 1024 samples
// costs what the player hears. Logarithmic within each of its three stretches. Pure functions.

namespace ResponseAxis
{

constexpr double lowestHz = 20.0;
constexpr double highestHz = 20000.0;

// 0 at lowestHz to 1 at highestHz; clamped outside.
double positionOf(double hz);
double frequencyAt(double position);

// count (>= 2) frequencies evenly spaced along the axis, lowestHz first.
std::vector<double> plotFrequencies(int count);

// The frequencies the grid marks, each with a label or an empty one.
struct Mark
{
    double hz;
    const char* label;
};
const std::vector<Mark>& frequencyMarks();

} // namespace ResponseAxis
