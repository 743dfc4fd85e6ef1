#pragma once

#include <juce_core/juce_core.h>

// The words the window offers a player: its Help, its About box and the tooltips of its controls.
// Any thread.

// The signal chain, the taps and the outputs, then every gesture and key of the window.
juce::String helpText();

// The version, the licence and, when the device is the simulated one, that no hardware is used.
juce::String aboutText(const juce::String& version, bool simulatedDevice);

// What the window's control with this component id does, in a line; empty for an unknown id.
juce::String controlTooltip(const juce::String& componentID);
