#include "UI/Window/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace WindowPlacement
{
juce::Rectangle<int> userAreaFor(juce::Rectangle<int> bounds,
                                 const std::vector<juce::Rectangle<int>>& userAreas)
{
    const juce::Rectangle<int>* best = &userAreas.front();
    int64_t bestOverlap = -1;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (const auto& area : userAreas)
    {
        const auto overlap = area.getIntersection(bounds);
        const auto overlapArea = int64_t(overlap.getWidth()) * overlap.getHeight();
        const auto distance = int64_t(area.getCentre().getDistanceSquaredFrom(bounds.getCentre()));
        if (overlapArea > bestOverlap || (overlapArea == 0 && bestOverlap == 0 && distance < bestDistance))
        {
            best = &area;
            bestOverlap = overlapArea;
            bestDistance = distance;
        }
    }
    return *best;
}

juce::Rectangle<int> fittedInto(juce::Rectangle<int> bounds, juce::Rectangle<int> area, const Limits& limits)
{
    const auto widest = std::max(limits.minimum.x, std::min(limits.maximum.x, area.getWidth()));
    const auto highest = std::max(limits.minimum.y, std::min(limits.maximum.y, area.getHeight()));
    auto width = juce::jlimit(limits.minimum.x, widest, bounds.getWidth());
    auto height = static_cast<int>(std::lround(width / limits.aspect));
    if (height > highest)
    {
        height = highest;
        width = static_cast<int>(std::lround(height * limits.aspect));
    }
    const auto x = std::max(area.getX(), std::min(bounds.getX(), area.getRight() - width));
    const auto y = std::max(area.getY(), std::min(bounds.getY(), area.getBottom() - height));
    return {x, y, width, height};
}

juce::Point<int> firstSize(juce::Point<int> contentSize, juce::Rectangle<int> area, const Limits& limits)
{
    const auto roomX = std::min(area.getWidth() * 2.0 / 3.0, double(limits.maximum.x));
    const auto roomY = std::min(area.getHeight() * 2.0 / 3.0, double(limits.maximum.y));
    juce::Point<int> chosen = limits.minimum;
    for (int halves = 1;; ++halves)
    {
        const juce::Point<int> size(contentSize.x * halves / 2, contentSize.y * halves / 2);
        if (size.x > roomX || size.y > roomY)
            break;
        chosen = size;
    }
    return {std::max(chosen.x, limits.minimum.x), std::max(chosen.y, limits.minimum.y)};
}

std::vector<juce::Rectangle<int>> screenUserAreas()
{
    std::vector<juce::Rectangle<int>> areas;
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    if (const auto* primary = displays.getPrimaryDisplay())
        areas.push_back(primary->userArea);
    for (const auto& display : displays.displays)
        if (!display.isMain)
            areas.push_back(display.userArea);
    return areas;
}
} // namespace WindowPlacement
