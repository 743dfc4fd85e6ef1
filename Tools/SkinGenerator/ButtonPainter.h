#pragma once

#include <juce_graphics/juce_graphics.h>

enum class TitleButtonIcon
{
    Close,
    Maximise,
    Minimise
};

// A round title-bar button of `size` layout pixels, normal or pressed, painted at the image scale.
juce::Image paintTitleButton(TitleButtonIcon icon, bool pressed, int size);

// A toggle switch with its lever up (-1), centred (0) or down (1), painted at the image scale.
juce::Image paintToggleSwitch(int leverPosition, int width, int height);
