#pragma once

#include <juce_graphics/juce_graphics.h>

// text as it fits on one line width wide in font: whole when it fits, otherwise its longest start
// that fits with "…" after it (only "…" when not even one character does). Any thread.
juce::String elidedText(const juce::String& text, const juce::Font& font, float width);
