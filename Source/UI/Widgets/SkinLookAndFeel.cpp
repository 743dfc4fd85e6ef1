#include "UI/Widgets/SkinLookAndFeel.h"

#include "UI/Widgets/SkinColours.h"

namespace
{
constexpr float popupFontHeight = 14.0f;
constexpr float tooltipFontHeight = 12.0f;
// JUCE lays an alert's text out beside a column this wide for the icon, 30 pixels down.
constexpr int alertIconColumn = 80;
constexpr int alertTextTop = 30;
constexpr float alertIconSize = 52.0f;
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
    setColour(juce::AlertWindow::backgroundColourId, window);
    setColour(juce::AlertWindow::textColourId, text);
    setColour(juce::AlertWindow::outlineColourId, juce::Colour(SkinColours::displayEdge));
    setColour(juce::ScrollBar::thumbColourId, juce::Colour(SkinColours::displayEdge).brighter(0.5f));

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

juce::Rectangle<float> SkinLookAndFeel::alertIconArea(juce::Rectangle<int> bounds)
{
    const auto left = (alertIconColumn - alertIconSize) / 2.0f;
    return {float(bounds.getX()) + left, float(bounds.getY() + alertTextTop) - 4.0f, alertIconSize,
            alertIconSize};
}

void SkinLookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>&,
                                   juce::TextLayout& textLayout)
{
    const auto bounds = alert.getLocalBounds();
    g.setColour(alert.findColour(juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle(bounds.toFloat(), 4.0f);
    g.setColour(alert.findColour(juce::AlertWindow::outlineColourId));
    g.drawRoundedRectangle(bounds.toFloat().reduced(1.0f), 4.0f, 2.0f);

    auto iconSpace = 0;
    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        const auto area = alertIconArea(bounds);
        juce::Path icon;
        juce::String mark;
        if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        {
            icon.addTriangle(area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(),
                             area.getBottom());
            icon = icon.createPathWithRoundedCorners(4.0f);
            mark = "!";
        }
        else
        {
            icon.addEllipse(area);
            mark = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon ? "i" : "?";
        }
        g.setColour(juce::Colour(SkinColours::accent));
        g.fillPath(icon);
        g.setColour(juce::Colour(SkinColours::displayWindow));
        g.setFont(juce::Font(area.getHeight() * 0.6f, juce::Font::bold));
        g.drawText(mark, area.withTrimmedTop(area.getHeight() * 0.25f), juce::Justification::centred, false);
        iconSpace = alertIconColumn;
    }

    g.setColour(alert.findColour(juce::AlertWindow::textColourId));
    const juce::Rectangle<int> text(bounds.getX() + iconSpace, alertTextTop, bounds.getWidth(),
                                    bounds.getHeight() - getAlertWindowButtonHeight() - 20);
    textLayout.draw(g, text.toFloat());
}
