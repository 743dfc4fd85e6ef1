#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Where the zoom window goes on the screens that exist now. Pure functions, any thread.
namespace WindowPlacement
{
struct Limits
{
    double aspect;            // width / height the window keeps
    juce::Point<int> minimum; // smallest width and height
    juce::Point<int> maximum; // largest width and height, apart from the maximised state
};

// Bounds read from the settings brought within 2^24 pixels of the origin (sizes 0 to 2^24), so
// that no sum of their coordinates and sizes overflows.
juce::Rectangle<int> withinReach(juce::Rectangle<int> saved);

// The user area of the screen that holds most of bounds; the nearest screen's when none holds any
// of it. Any bounds will do, however far off. userAreas must not be empty.
juce::Rectangle<int> userAreaFor(juce::Rectangle<int> bounds,
                                 const std::vector<juce::Rectangle<int>>& userAreas);

// bounds made to fit area: no larger than it (nor than the limits), the aspect ratio kept, moved
// only as far as needed to lie wholly inside it.
juce::Rectangle<int> fittedInto(juce::Rectangle<int> bounds, juce::Rectangle<int> area, const Limits& limits);

// The first size of a window: the content's size at the largest whole or half zoom that fits into
// two thirds of area and the limits; at least the minimum.
juce::Point<int> firstSize(juce::Point<int> contentSize, juce::Rectangle<int> area, const Limits& limits);

// The user areas of the screens JUCE knows, the primary one first.
std::vector<juce::Rectangle<int>> screenUserAreas();
} // namespace WindowPlacement
