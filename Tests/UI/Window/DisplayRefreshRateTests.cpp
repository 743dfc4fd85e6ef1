/*
 * Checks that a missing or zero refresh rate becomes 60 Hz and that a reported rate is left alone,
 * by altering JUCE's own record of the first display.
 */
#include "UI/Window/DisplayRefreshRate.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

TEST(DisplayRefreshRate, ADisplayWithoutAUsableRateIsTakenAsSixtyHertzAndAReportedRateIsKept)
{
    auto& displays = const_cast<juce::Displays&>(juce::Desktop::getInstance().getDisplays());
    ASSERT_FALSE(displays.displays.isEmpty()) << "needs an X display";
    auto& display = displays.displays.getReference(0);

    const struct
    {
        std::optional<double> reported;
        double used;
    } cases[] = {{std::nullopt, 60.0}, {0.0, 60.0}, {59.94, 59.94}, {144.0, 144.0}};
    for (const auto& c : cases)
    {
        display.verticalFrequencyHz = c.reported;
        assumeCommonRefreshRateWhereUnknown();
        EXPECT_EQ(display.verticalFrequencyHz.value_or(-1.0), c.used) << c.reported.value_or(-1.0);
    }
    // Reads the displays again, so the altered rate does not reach later tests.
    displays.refresh();
}
