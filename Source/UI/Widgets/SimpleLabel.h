#pragma once

#include "UI/Widgets/SimpleTextButton.h"

// A one-line text display: a text button that its owner gives no callback. GUI thread only.
class SimpleLabel : public SimpleTextButton
{
public:
    explicit SimpleLabel(const juce::String& labelText);
};
