#pragma once

#include <juce_graphics/juce_graphics.h>

// A film strip of `frameCount` square knob frames in one column, the pointer sweeping 270 degrees
// from the first frame to the last. `frameSize` is in layout pixels; the image is painted at the
// image scale.
juce::Image paintKnobFilmStrip(int frameSize, int frameCount);
