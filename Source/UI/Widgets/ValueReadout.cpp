#include "UI/Widgets/ValueReadout.h"

#include "UI/Widgets/SkinColours.h"

void paintValueReadout(juce::Graphics& g, const juce::String& text, juce::Point<float> centre)
{
    const juce::Font font(12.0f, juce::Font::bold);
    const auto width = font.getStringWidthFloat(text) + 10.0f;
    const auto area = juce::Rectangle<float>(width, 17.0f).withCentre(centre);
    g.setColour(juce::Colour(SkinColours::displayWindow).withAlpha(0.92f));
    g.fillRoundedRectangle(area, 4.0f);
    g.setColour(juce::Colour(SkinColours::accent).withAlpha(0.85f));
    g.drawRoundedRectangle(area.reduced(0.5f), 4.0f, 1.0f);
    g.setColour(juce::Colour(SkinColours::brightText));
    g.setFont(font);
    g.drawText(text, area, juce::Justification::centred, false);
}
