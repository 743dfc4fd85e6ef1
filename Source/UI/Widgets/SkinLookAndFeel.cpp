#include "UI/Widgets/SkinLookAndFeel.h"

#include "UI/Widgets/SkinColours.h"

namespace
{
constexpr float popupFontHeight = 14.0f;
constexpr float tooltipFontHeight = 12.0f;
} // namespace

SkinLookAndFeel::SkinLookAndFeel()
{
    const juce::Colour window(SkinColours::displayWindow);
    const juce::Colour text(SkinColours::brightText);
    const juce::Colour accent(SkinColours::accent);
    setColour(juce::PopupMenu::backgroundColourId, window);
    setColour(juce::PopupMenu::textColourId, text);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, accent);
    setColour(juce::PopupMenu::highlightedTextColourId, juce::Colour(SkinColours::displayWindow));
    setColour(juce::PopupMenu::headerTextColourId, accent);
    setColour(juce::TooltipWindow::backgroundColourId, window);
    setColour(juce::TooltipWindow::textColourId, text);
    setColour(juce::TooltipWindow::outlineColourId, accent);
    setColour(juce::TextEditor::highlightColourId, accent.withAlpha(0.6f));

    // The import preview's standard controls.
    const juce::Colour edge(SkinColours::displayEdge);
    const juce::Colour engraving(SkinColours::engraving);
    setColour(juce::ToggleButton::textColourId, text);
    setColour(juce::ToggleButton::tickColourId, accent);
    setColour(juce::ToggleButton::tickDisabledColourId, edge);
    setColour(juce::ComboBox::backgroundColourId, window);
    setColour(juce::ComboBox::textColourId, text);
    setColour(juce::ComboBox::outlineColourId, edge);
    setColour(juce::ComboBox::arrowColourId, accent);
    setColour(juce::ComboBox::focusedOutlineColourId, accent);
    setColour(juce::Slider::backgroundColourId, edge);
    setColour(juce::Slider::trackColourId, accent);
    setColour(juce::Slider::thumbColourId, engraving);
    setColour(juce::Slider::textBoxTextColourId, text);
    setColour(juce::Slider::textBoxBackgroundColourId, window);
    setColour(juce::Slider::textBoxOutlineColourId, edge);
    setColour(juce::TextButton::buttonColourId, window);
    setColour(juce::TextButton::buttonOnColourId, accent);
    setColour(juce::TextButton::textColourOffId, text);
    setColour(juce::TextButton::textColourOnId, window);
    setColour(juce::Label::textColourId, text);
}

void SkinLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.fillAll(findColour(juce::PopupMenu::backgroundColourId));
    g.setColour(juce::Colour(SkinColours::displayEdge));
    g.drawRect(0, 0, width, height, 1);
}

juce::Font SkinLookAndFeel::getPopupMenuFont()
{
    return juce::Font(popupFontHeight, juce::Font::plain);
}

void SkinLookAndFeel::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<float> area(0.0f, 0.0f, float(width), float(height));
    g.setColour(findColour(juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle(area, 3.0f);
    g.setColour(findColour(juce::TooltipWindow::outlineColourId).withAlpha(0.8f));
    g.drawRoundedRectangle(area.reduced(0.5f), 3.0f, 1.0f);
    g.setColour(findColour(juce::TooltipWindow::textColourId));
    g.setFont(juce::Font(tooltipFontHeight, juce::Font::plain));
    g.drawText(text, area, juce::Justification::centred, false);
}

juce::Rectangle<int> SkinLookAndFeel::getTooltipBounds(const juce::String& tipText,
                                                       juce::Point<int> screenPos,
                                                       juce::Rectangle<int> parentArea)
{
    const juce::Font font(tooltipFontHeight, juce::Font::plain);
    const auto w = juce::roundToInt(font.getStringWidthFloat(tipText)) + 14;
    const auto h = juce::roundToInt(tooltipFontHeight) + 8;
    return juce::Rectangle<int>(
               screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
               screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6, w, h)
        .constrainedWithin(parentArea);
}
