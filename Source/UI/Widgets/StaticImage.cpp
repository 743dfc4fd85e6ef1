#include "UI/Widgets/StaticImage.h"

StaticImage::StaticImage(const juce::Image& imageToShow) : image(imageToShow) {}

void StaticImage::setImage(const juce::Image& imageToShow)
{
    image = imageToShow;
    repaint();
}

void StaticImage::paint(juce::Graphics& g)
{
    if (image.isValid())
        g.drawImage(image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
