#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The ring every focusable widget draws around itself while it holds the keyboard focus that the
// keyboard gave it: a click or the window handing the focus on shows none.
void paintFocusRing(juce::Graphics& g, juce::Rectangle<int> bounds);
inline bool showsFocusRing(juce::Component::FocusChangeType cause)
{
    return cause == juce::Component::focusChangedByTabKey;
}
