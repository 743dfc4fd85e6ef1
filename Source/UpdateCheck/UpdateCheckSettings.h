#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <string>

namespace UpdateCheck
{

// What the check does, as the settings file and the build's defaults give it.
struct UpdateCheckSettings
{
    bool enabled = true;
    std::string updateCheckURL;
    std::string supportURL;
    // Limit on connecting and on each stall of the answer; a silent server costs the check's thread
    // no more than about this, and start-up and quitting nothing.
    int timeoutMs = 5000;
};

// The settings keys "checkForUpdates" (a bool), "updateCheckURL" and "supportURL"; a key that is
// missing or empty takes the build's default. GUI thread.
UpdateCheckSettings readUpdateCheckSettings(const juce::PropertiesFile* settings);

} // namespace UpdateCheck
