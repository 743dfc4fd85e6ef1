/*
 * Reads the update check's settings, falling back to the build's defaults, also when there is no
 * settings file at all.
 */
#include "UpdateCheck/UpdateCheckSettings.h"

namespace UpdateCheck
{
namespace
{
std::string valueOrDefault(const juce::PropertiesFile* settings, const char* key, const char* fallback)
{
    // Trimming makes a value of mere spaces count as empty, so it takes the fallback too.
    const juce::String value = settings == nullptr ? juce::String() : settings->getValue(key).trim();
    return value.isEmpty() ? std::string(fallback) : value.toStdString();
}
} // namespace

UpdateCheckSettings readUpdateCheckSettings(const juce::PropertiesFile* settings)
{
    // timeoutMs is not read from the file and keeps its initial value.
    UpdateCheckSettings result;
    result.enabled = settings == nullptr
                         ? LOWRIG_DEFAULT_CHECKS_FOR_UPDATES
                         : settings->getBoolValue("checkForUpdates", LOWRIG_DEFAULT_CHECKS_FOR_UPDATES);
    result.updateCheckURL = valueOrDefault(settings, "updateCheckURL", LOWRIG_DEFAULT_UPDATE_CHECK_URL);
    result.supportURL = valueOrDefault(settings, "supportURL", LOWRIG_DEFAULT_SUPPORT_URL);
    return result;
}

} // namespace UpdateCheck
