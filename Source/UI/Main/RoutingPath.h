#pragma once

#include <juce_graphics/juce_graphics.h>

// The lines from the signal chain's taps to the outputs, in skin pixels: from the routing point of
// stageA down to the stage A line and across to the outputs, and from the point of stageB up to the
// stage B line and across. A stage value without a routing point (outside 0..6) draws no line.
juce::Path routingPath(int stageA, int stageB);
