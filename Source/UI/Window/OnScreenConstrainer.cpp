#include "UI/Window/OnScreenConstrainer.h"

#include <algorithm>
#include <cmath>

namespace
{
// position moved only as far as needed to keep length inside [low, high]; the low end wins.
int keptInside(int position, int length, int low, int high)
{
    return std::max(low, std::min(position, high - length));
}
} // namespace

void OnScreenConstrainer::checkBounds(juce::Rectangle<int>& bounds,
                                      const juce::Rectangle<int>& previousBounds,
                                      const juce::Rectangle<int>& limits, bool isStretchingTop,
                                      bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight)
{
    juce::ComponentBoundsConstrainer::checkBounds(bounds, previousBounds, limits, isStretchingTop,
                                                  isStretchingLeft, isStretchingBottom, isStretchingRight);
    if (bounds.isEmpty() || limits.isEmpty() || limits.contains(bounds))
        return;

    const auto stretching = isStretchingTop || isStretchingLeft || isStretchingBottom || isStretchingRight;
    if (stretching)
    {
        // The edges that do not move stay; the window shrinks to the room they leave.
        const auto roomWidth = isStretchingLeft    ? bounds.getRight() - limits.getX()
                               : isStretchingRight ? limits.getRight() - bounds.getX()
                                                   : bounds.getWidth();
        const auto roomHeight = isStretchingTop      ? bounds.getBottom() - limits.getY()
                                : isStretchingBottom ? limits.getBottom() - bounds.getY()
                                                     : bounds.getHeight();
        const auto scale =
            std::min({1.0, double(roomWidth) / bounds.getWidth(), double(roomHeight) / bounds.getHeight()});
        auto width = std::max(getMinimumWidth(), int(std::floor(bounds.getWidth() * scale)));
        auto height = std::max(getMinimumHeight(), int(std::floor(bounds.getHeight() * scale)));
        if (getFixedAspectRatio() > 0.0)
            height = std::min(int(std::lround(width / getFixedAspectRatio())),
                              std::max(roomHeight, getMinimumHeight()));
        const auto x = isStretchingLeft ? bounds.getRight() - width : bounds.getX();
        const auto y = isStretchingTop ? bounds.getBottom() - height : bounds.getY();
        bounds = {x, y, width, height};
        return;
    }
    bounds.setPosition(keptInside(bounds.getX(), bounds.getWidth(), limits.getX(), limits.getRight()),
                       keptInside(bounds.getY(), bounds.getHeight(), limits.getY(), limits.getBottom()));
}
