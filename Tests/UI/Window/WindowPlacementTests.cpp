#include "UI/Window/WindowPlacement.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr int most = std::numeric_limits<int>::max();
constexpr int least = std::numeric_limits<int>::min();

// A 1920 x 1080 screen with a 1280 x 1024 one to its right.
const std::vector<juce::Rectangle<int>> screens = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};

struct AreaCase
{
    juce::Rectangle<int> bounds;
    size_t screen;
};
} // namespace

// Nearest by centre, worked out by hand: (50000, 50000) lies 47920 / 49808 from the right
// screen's centre and 49520 / 49780 from the left one's; the ends of an int lie right and below,
// or left and above, both.
TEST(WindowPlacement, BoundsOnNoScreenGoToTheNearestHoweverFarOffTheyLie)
{
    const AreaCase cases[] = {
        {{50000, 50000, 960, 639}, 1}, {{most - 10, most - 10, most, most}, 1},
        {{least, least, 960, 639}, 0}, {{most, least, 960, 639}, 1},
        {{100, 100, -500, -500}, 0},   {{1900, 10, 960, 639}, 1},
        {{10, 10, 960, 639}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowPlacement::userAreaFor(c.bounds, screens), screens[c.screen]) << c.bounds.toString();
}

TEST(WindowPlacement, SavedBoundsAreBroughtWithinReachOfTheScreensAndSizesAreNeverNegative)
{
    constexpr int farthest = 1 << 24;
    EXPECT_EQ(WindowPlacement::withinReach({least, most, -5, most}),
              juce::Rectangle<int>(-farthest, farthest, 0, farthest));
    EXPECT_EQ(WindowPlacement::withinReach({50000, -50000, 960, 639}),
              juce::Rectangle<int>(50000, -50000, 960, 639));
}
