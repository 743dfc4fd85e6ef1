/*
 * Hands its text to SimpleTextButton and adds no state.
 */
#include "SimpleLabel.h"

SimpleLabel::SimpleLabel(const juce::String& labelText) : SimpleTextButton(labelText) {}
