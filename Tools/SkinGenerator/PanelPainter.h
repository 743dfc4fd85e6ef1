#pragma once

#include <juce_graphics/juce_graphics.h>

// The window's background: the front panel with its title strip, signal chain, tap lines, outputs,
// knob scales, captions and the windows behind the selectors. Painted at the image scale.
juce::Image paintBackground();

// A recessed display window such as the ones behind the selectors, in layout pixels.
void paintDisplayWindow(juce::Graphics& g, juce::Rectangle<float> area, bool withArrow);
