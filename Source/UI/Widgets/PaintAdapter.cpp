/*
 * Forwards painting to the stored function, which can be replaced at any time.
 */
#include "UI/Widgets/PaintAdapter.h"

#include <utility>

PaintAdapter::PaintAdapter(std::function<void(juce::Graphics&)> function) : paintFunction(std::move(function))
{
}

void PaintAdapter::paint(juce::Graphics& g)
{
    if (paintFunction)
        paintFunction(g);
}
