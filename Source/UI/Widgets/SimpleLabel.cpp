#include "UI/Widgets/SimpleLabel.h"

SimpleLabel::SimpleLabel(const juce::String& labelText) : SimpleTextButton(labelText)
{
    setAccessibleRole(juce::AccessibilityRole::staticText);
}
