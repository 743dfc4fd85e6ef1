#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A control's value as text on a small display window of the skin, centred on centre.
void paintValueReadout(juce::Graphics& g, const juce::String& text, juce::Point<float> centre);
