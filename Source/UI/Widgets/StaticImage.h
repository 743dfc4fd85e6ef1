#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Paints one image stretched over its whole bounds; a null image paints nothing. GUI thread only.
class StaticImage : public juce::Component
{
public:
    explicit StaticImage(const juce::Image& imageToShow);

    void setImage(const juce::Image& imageToShow);
    const juce::Image& getImage() const { return image; }

    void paint(juce::Graphics& g) override;

private:
    juce::Image image;
};
