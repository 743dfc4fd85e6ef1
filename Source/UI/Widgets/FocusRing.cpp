/*
 * Strokes a rounded outline, inset so that its full thickness stays inside the bounds.
 */
#include "UI/Widgets/FocusRing.h"

#include "UI/Widgets/SkinColours.h"

void paintFocusRing(juce::Graphics& g, juce::Rectangle<int> bounds)
{
    g.setColour(juce::Colour(SkinColours::accent));
    g.drawRoundedRectangle(bounds.toFloat().reduced(1.0f), 4.0f, 1.5f);
}
