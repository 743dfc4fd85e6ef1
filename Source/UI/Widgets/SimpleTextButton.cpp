#include "UI/Widgets/SimpleTextButton.h"

SimpleTextButton::SimpleTextButton(const juce::String& buttonText) : SimpleImageButton({}, {})
{
    setText(buttonText);
}
