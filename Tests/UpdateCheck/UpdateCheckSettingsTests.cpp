/*
 * Checks how readUpdateCheckSettings combines built-in defaults with a settings file. Each test
 * gets its own empty temporary file, sets values in memory and reads them back through the same
 * PropertiesFile, so nothing has to be saved first.
 */
#include "UpdateCheck/UpdateCheckSettings.h"

#include <gtest/gtest.h>

using UpdateCheck::readUpdateCheckSettings;

namespace
{
juce::String hostOf(const std::string& url)
{
    return juce::URL(juce::String(url)).getDomain();
}

class UpdateCheckSettingsTest : public testing::Test
{
protected:
    // Declared before settings, which is built from its path and destroyed first, so the file is
    // removed last.
    juce::TemporaryFile file{".settings"};
    juce::PropertiesFile settings{file.getFile(), juce::PropertiesFile::Options()};
};
} // namespace

TEST_F(UpdateCheckSettingsTest, TheBuildsDefaultsAskNobodyOnTheInternet)
{
    const auto defaults = readUpdateCheckSettings(&settings);
    EXPECT_TRUE(juce::URL(juce::String(defaults.updateCheckURL)).getSubPath() ==
                "tolvane/lowrig_latest_version.php");
    EXPECT_TRUE(juce::URL(juce::String(defaults.supportURL)).getSubPath() == "support/");
    // The reserved top-level domain.
    EXPECT_TRUE(hostOf(defaults.updateCheckURL).endsWith(".example")) << defaults.updateCheckURL;
    EXPECT_TRUE(hostOf(defaults.supportURL).endsWith(".example")) << defaults.supportURL;
    // The default limit must lie between one and ten seconds, both included.
    EXPECT_GE(defaults.timeoutMs, 1000);
    EXPECT_LE(defaults.timeoutMs, 10000);
}

TEST_F(UpdateCheckSettingsTest, TheSettingsFileOverridesEachDefault)
{
    settings.setValue("updateCheckURL", "https://updates.test/v.php");
    // The surrounding spaces must be trimmed from the result.
    settings.setValue("supportURL", " https://www.test/help/ ");
    settings.setValue("checkForUpdates", false);
    const auto read = readUpdateCheckSettings(&settings);
    EXPECT_EQ(read.updateCheckURL, "https://updates.test/v.php");
    EXPECT_EQ(read.supportURL, "https://www.test/help/");
    EXPECT_FALSE(read.enabled);
}

TEST_F(UpdateCheckSettingsTest, AnEmptyValueTakesTheDefault)
{
    // Without a settings file the reader returns the plain defaults, used here as the reference.
    const auto defaults = readUpdateCheckSettings(nullptr);
    settings.setValue("updateCheckURL", "");
    // Blanks alone count as empty once trimmed.
    settings.setValue("supportURL", "  ");
    const auto read = readUpdateCheckSettings(&settings);
    EXPECT_EQ(read.updateCheckURL, defaults.updateCheckURL);
    EXPECT_EQ(read.supportURL, defaults.supportURL);
    EXPECT_EQ(read.enabled, defaults.enabled);
}
