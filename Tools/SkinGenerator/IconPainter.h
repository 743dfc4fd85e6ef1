#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's application icon at size x size pixels: the front panel's colours on a rounded
// square, with a knob whose lit arc stands at three quarters.
juce::Image paintApplicationIcon(int size);
