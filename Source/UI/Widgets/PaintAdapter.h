#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A component that paints through a function; an empty function paints nothing. GUI thread only.
class PaintAdapter : public juce::Component
{
public:
    explicit PaintAdapter(std::function<void(juce::Graphics&)> function);

    std::function<void(juce::Graphics&)> paintFunction;

    void paint(juce::Graphics& g) override;
};
