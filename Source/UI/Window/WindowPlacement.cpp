/*
 * Works out window bounds by plain arithmetic on rectangles. Saved bounds first go through
 * withinReach, then userAreaFor picks a screen for them, and fittedInto sizes and moves them into
 * that screen's area. firstSize gives a size when none was saved. No state is kept between calls,
 * and only screenUserAreas asks JUCE for the displays.
 */
#include "UI/Window/WindowPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace WindowPlacement
{
namespace
{
// Far beyond any screen, and small enough that no sum of two such values leaves an int.
constexpr int farthest = 1 << 24;

// Half-open: end is the first position past the span. 64 bits hold start plus length for any int
// rectangle.
struct Span
{
    int64_t start;
    int64_t end;
};

int64_t overlapOf(Span a, Span b)
{
    return std::max<int64_t>(0, std::min(a.end, b.end) - std::max(a.start, b.start));
}

// Twice the centre, so that it stays whole.
int64_t doubledCentreOf(Span span)
{
    return span.start + span.end;
}

Span horizontal(juce::Rectangle<int> r)
{
    return {r.getX(), int64_t(r.getX()) + std::max(0, r.getWidth())};
}

Span vertical(juce::Rectangle<int> r)
{
    return {r.getY(), int64_t(r.getY()) + std::max(0, r.getHeight())};
}
} // namespace

juce::Rectangle<int> withinReach(juce::Rectangle<int> saved)
{
    return {juce::jlimit(-farthest, farthest, saved.getX()), juce::jlimit(-farthest, farthest, saved.getY()),
            juce::jlimit(0, farthest, saved.getWidth()), juce::jlimit(0, farthest, saved.getHeight())};
}

juce::Rectangle<int> userAreaFor(juce::Rectangle<int> bounds,
                                 const std::vector<juce::Rectangle<int>>& userAreas)
{
    // In 64 bits: saved bounds may lie anywhere an int reaches.
    const juce::Rectangle<int>* best = &userAreas.front();
    // Below any real overlap, so the first area is taken even when it holds nothing of bounds, and
    // the distance rule then has something to compare with.
    int64_t bestOverlap = -1;
    double bestDistance = std::numeric_limits<double>::max();
    for (const auto& area : userAreas)
    {
        // No larger than the screen's own area.
        const auto overlapArea =
            overlapOf(horizontal(area), horizontal(bounds)) * overlapOf(vertical(area), vertical(bounds));
        // Both centres are doubled, so squared distances come out four times too large but in the
        // same order. They are doubles because the square of such a difference can exceed 64 bits.
        const auto dx = double(doubledCentreOf(horizontal(area)) - doubledCentreOf(horizontal(bounds)));
        const auto dy = double(doubledCentreOf(vertical(area)) - doubledCentreOf(vertical(bounds)));
        const auto distance = dx * dx + dy * dy;
        // Distance counts only while nothing has overlapped. On a tie the earlier area stays.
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
    // The outer max keeps the range for jlimit valid: in an area smaller than the minimum size,
    // the minimum wins and the window sticks out.
    const auto widest = std::max(limits.minimum.x, std::min(limits.maximum.x, area.getWidth()));
    const auto highest = std::max(limits.minimum.y, std::min(limits.maximum.y, area.getHeight()));
    auto width = juce::jlimit(limits.minimum.x, widest, bounds.getWidth());
    // Width leads and the saved height is ignored. With aspect 2, an area of 1000x400 and wide
    // enough limits, bounds 1200 wide become 1000x500; 500 is too high, so the result is 800x400.
    auto height = static_cast<int>(std::lround(width / limits.aspect));
    if (height > highest)
    {
        height = highest;
        width = static_cast<int>(std::lround(height * limits.aspect));
    }
    // Pulled in from the right edge first, then from the left, so a window wider than the area
    // still shows its left side.
    const auto x = std::max(area.getX(), std::min(bounds.getX(), area.getRight() - width));
    const auto y = std::max(area.getY(), std::min(bounds.getY(), area.getBottom() - height));
    return {x, y, width, height};
}

juce::Point<int> firstSize(juce::Point<int> contentSize, juce::Rectangle<int> area, const Limits& limits)
{
    const auto roomX = std::min(area.getWidth() * 2.0 / 3.0, double(limits.maximum.x));
    const auto roomY = std::min(area.getHeight() * 2.0 / 3.0, double(limits.maximum.y));
    juce::Point<int> chosen = limits.minimum;
    // Counts in half zooms. Content 800x500 in a 1920x1080 area has room for 1280x720: 400x250 and
    // 800x500 fit, 1200x750 is too high, so 800x500 stays. The loop ends because the size grows,
    // so contentSize needs a positive side.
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
    // Callers rely on this order: front() is taken as the default screen, and ties in userAreaFor
    // go to it. The list is empty when JUCE knows no display.
    if (const auto* primary = displays.getPrimaryDisplay())
        areas.push_back(primary->userArea);
    for (const auto& display : displays.displays)
        if (!display.isMain)
            areas.push_back(display.userArea);
    return areas;
}
} // namespace WindowPlacement
