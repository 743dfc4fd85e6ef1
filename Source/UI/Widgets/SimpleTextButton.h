#pragma once

#include "UI/Widgets/SimpleImageButton.h"

// A button that shows only text (no images). GUI thread only.
class SimpleTextButton : public SimpleImageButton
{
public:
    explicit SimpleTextButton(const juce::String& buttonText);
};
