#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

struct NamedImage
{
    juce::String name;
    juce::Image image;
};

// Every image of the skin under its resource name, painted at the image scale.
std::vector<NamedImage> paintSkinImageSet();

// The image called `name` in `images`, or a null image.
juce::Image findImage(const std::vector<NamedImage>& images, const juce::String& name);
