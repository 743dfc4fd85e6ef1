#include "UI/Widgets/SimpleImageButton.h"

SimpleImageButton::SimpleImageButton(const juce::Image& normal, const juce::Image& down)
    : normalImage(normal), downImage(down)
{
}

void SimpleImageButton::setImages(const juce::Image& normal, const juce::Image& down)
{
    normalImage = normal;
    downImage = down;
    repaint();
}

void SimpleImageButton::setText(const juce::String& newText)
{
    text = newText;
    repaint();
}

void SimpleImageButton::setTextColours(juce::Colour normal, juce::Colour highlighted)
{
    textColours[0] = normal;
    textColours[1] = highlighted;
    repaint();
}

void SimpleImageButton::setFont(const juce::Font& newFont)
{
    font = newFont;
    repaint();
}

void SimpleImageButton::setJustification(juce::Justification newJustification)
{
    justification = newJustification;
    repaint();
}

void SimpleImageButton::setHighlightWhenDown(bool shouldHighlight)
{
    highlightWhenDown = shouldHighlight;
    repaint();
}

void SimpleImageButton::setForceHighlight(bool shouldHighlight)
{
    forceHighlight = shouldHighlight;
    repaint();
}

void SimpleImageButton::mouseDown(const juce::MouseEvent&)
{
    isDown = true;
    repaint();
}

void SimpleImageButton::mouseUp(const juce::MouseEvent&)
{
    if (!isDown)
        return;
    isDown = false;
    repaint();
    if (onClick)
        onClick();
}

void SimpleImageButton::mouseDoubleClick(const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}

void SimpleImageButton::paint(juce::Graphics& g)
{
    const auto highlighted = isHighlighted();
    const auto& image = highlighted ? downImage : normalImage;
    if (image.isValid())
        g.drawImage(image, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);

    if (text.isNotEmpty())
    {
        g.setColour(textColours[highlighted ? 1 : 0]);
        g.setFont(font);
        g.drawFittedText(text, getLocalBounds(), justification, 2);
    }
}
