/*
 * Checks the path drawn for a pair of stage values by flattening it to element types with end
 * points, so shape and coordinates are compared exactly.
 */
#include "UI/Main/RoutingPath.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RoutingPath, StageValuesPickTheTapsAndRunToTheOutputs)
{
    const auto points = [](const juce::Path& path)
    {
        std::vector<std::pair<int, juce::Point<float>>> result;
        for (juce::Path::Iterator it(path); it.next();)
            result.emplace_back(static_cast<int>(it.elementType), juce::Point<float>(it.x1, it.y1));
        return result;
    };
    using Element = juce::Path::Iterator::PathElementType;
    const std::vector<std::pair<int, juce::Point<float>>> expected{
        {Element::startNewSubPath, {56, 122}},  {Element::lineTo, {56, 162}}, {Element::lineTo, {570, 162}},
        {Element::startNewSubPath, {557, 122}}, {Element::lineTo, {557, 80}}, {Element::lineTo, {570, 80}},
    };
    // The first value gives the line that drops to y 162, the second the one that rises to y 80;
    // both end at x 570.
    EXPECT_EQ(points(routingPath(0, 6)), expected);
    EXPECT_EQ(points(routingPath(-1, 7)).size(), 0u);
    EXPECT_EQ(points(routingPath(3, 9)).front().second, juce::Point<float>(336, 121));
}
