#include "ApplicationTestSupport.h"
#include "Bundles/SettingsFile.h"

#include <gtest/gtest.h>

TEST_F(ApplicationTest, QuittingSavesTheSettingsFileInTheConfigFolder)
{
    start();
    application->getSettings()->setValue("lastDirectory", "/music/cabs");
    stop();

    const juce::File file = configHome.getChildFile("Lowrig Editor").getChildFile("Lowrig Editor.settings");
    ASSERT_TRUE(file.existsAsFile());
    juce::PropertiesFile reread(file, settingsOptions());
    EXPECT_EQ(reread.getValue("lastDirectory"), "/music/cabs");
}
