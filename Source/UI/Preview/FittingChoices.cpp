/*
 * Maps each fitting step to one key of the properties file and back. Loading starts from a default
 * FittingSteps, so a fade length or channel that is not accepted leaves the default standing.
 */
#include "UI/Preview/FittingChoices.h"

#include <cmath>

using Tolvane::FittingSteps;
using Tolvane::ImpulseChannel;

namespace
{
const char* const trimKey = "importTrim";
const char* const fadeKey = "importFade";
const char* const fadeLengthKey = "importFadeMilliseconds";
const char* const minimumPhaseKey = "importMinimumPhase";
const char* const matchLevelKey = "importMatchLevel";
const char* const channelKey = "importChannel";

// Indexed by the value of ImpulseChannel when saving and cast back from the index when loading, so
// the order must follow the enum.
const char* const channelNames[] = {"left", "right", "mid"};
} // namespace

FittingSteps loadFittingChoices(juce::PropertiesFile* settings)
{
    FittingSteps steps;
    if (settings == nullptr)
        return steps;
    steps.trim = settings->getBoolValue(trimKey, false);
    steps.fade = settings->getBoolValue(fadeKey, false);
    const double fadeLength = settings->getDoubleValue(fadeLengthKey, steps.fadeMilliseconds);
    if (std::isfinite(fadeLength) && fadeLength >= Tolvane::minimumFadeMilliseconds &&
        fadeLength <= Tolvane::maximumFadeMilliseconds)
        steps.fadeMilliseconds = fadeLength;
    steps.minimumPhase = settings->getBoolValue(minimumPhaseKey, false);
    steps.matchLevel = settings->getBoolValue(matchLevelKey, false);
    const auto channel = settings->getValue(channelKey, channelNames[0]);
    // A word that matches none of the names leaves the default channel.
    for (int i = 0; i < 3; ++i)
        if (channel == channelNames[i])
            steps.channel = static_cast<ImpulseChannel>(i);
    return steps;
}

void saveFittingChoices(juce::PropertiesFile* settings, const FittingSteps& steps)
{
    if (settings == nullptr)
        return;
    settings->setValue(trimKey, steps.trim);
    settings->setValue(fadeKey, steps.fade);
    settings->setValue(fadeLengthKey, steps.fadeMilliseconds);
    settings->setValue(minimumPhaseKey, steps.minimumPhase);
    settings->setValue(matchLevelKey, steps.matchLevel);
    // The channel's value indexes the names directly, so it must be one of the three.
    settings->setValue(channelKey, channelNames[static_cast<int>(steps.channel)]);
}
