#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The ring every focusable widget draws around itself while it holds the keyboard focus.
void paintFocusRing(juce::Graphics& g, juce::Rectangle<int> bounds);
