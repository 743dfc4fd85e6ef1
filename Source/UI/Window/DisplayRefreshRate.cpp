#include "UI/Window/DisplayRefreshRate.h"

#include <juce_gui_basics/juce_gui_basics.h>

void assumeCommonRefreshRateWhereUnknown()
{
    constexpr double commonRateHz = 60.0;
    // Desktop owns its Displays as a mutable object and hands it out read-only.
    auto& displays = const_cast<juce::Displays&>(juce::Desktop::getInstance().getDisplays());
    for (auto& display : displays.displays)
    {
        if (display.verticalFrequencyHz.value_or(0.0) < 1.0)
            display.verticalFrequencyHz = commonRateHz;
    }
}
