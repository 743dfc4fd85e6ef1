/*
 * Checks that settings survive quitting and that a damaged settings file does not stop the editor.
 * Both tests go through the real file in the test's config folder: one reads it back after stop,
 * the other plants damaged content before start. The second then runs the editor twice, because
 * the file saved by the first run must be good enough for the next one to start without an alert.
 */
#include "ApplicationTestSupport.h"
#include "Bundles/SettingsFile.h"

#include <gtest/gtest.h>

#include <vector>

TEST_F(ApplicationTest, QuittingSavesTheSettingsFileInTheConfigFolder)
{
    start();
    // Changed only in memory and never saved by the test, so the value can reach the disk only
    // through the shutdown.
    application->getSettings()->setValue("lastDirectory", "/music/cabs");
    stop();

    const juce::File file = configHome.getChildFile("Lowrig Editor").getChildFile("Lowrig Editor.settings");
    ASSERT_TRUE(file.existsAsFile());
    // A second PropertiesFile reads from the disk, independent of the object that held the value.
    juce::PropertiesFile reread(file, Lowrig::settingsOptions());
    EXPECT_EQ(reread.getValue("lastDirectory"), "/music/cabs");
}

void ignoreXErrors();

namespace
{
// The "Error" alerts on the screen.
std::vector<juce::AlertWindow*> errorAlerts()
{
    std::vector<juce::AlertWindow*> alerts;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
    {
        auto* alert = dynamic_cast<juce::AlertWindow*>(juce::TopLevelWindow::getTopLevelWindow(i));
        // Closed alerts and other windows are left out. The pointers are not owned and are good
        // only until the next dispatch, which may close an alert.
        if (alert != nullptr && alert->isShowing() && alert->getName() == "Error")
            alerts.push_back(alert);
    }
    return alerts;
}
} // namespace

TEST_F(ApplicationTest, ADamagedSettingsFileIsMovedAsideTheDefaultsUsedAndThePlayerToldOnce)
{
    ignoreXErrors();
    const juce::File folder = configHome.getChildFile("Lowrig Editor");
    const juce::File file = folder.getChildFile("Lowrig Editor.settings");
    // A VALUE element inside another: JUCE 7.0.5's reader died on it.
    const juce::String damaged = "<PROPERTIES><VALUE name=\"k\"><a>t<b><c/></b></a></VALUE></PROPERTIES>\n";
    // Replaces the good file written by SetUp. The byte count leaves out the terminating null, so
    // the file moved aside can be compared with the same text.
    ASSERT_TRUE(file.replaceWithData(damaged.toRawUTF8(), damaged.getNumBytesAsUTF8()));
    ApplicationOptions options = quickOptions();
    options.showsWindow = true;
    start(options);

    ASSERT_TRUE(dispatchUntil([] { return !errorAlerts().empty(); }));
    const auto alerts = errorAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(alerts[0]->getDescription().contains("The settings file was damaged"))
        << alerts[0]->getDescription();
    EXPECT_TRUE(alerts[0]->getDescription().contains(
        folder.getChildFile("Lowrig Editor.settings.damaged").getFullPathName()));
    EXPECT_EQ(folder.getChildFile("Lowrig Editor.settings.damaged").loadFileAsString(), damaged);
    // Even checkForUpdates from SetUp is gone with the damaged file; no server is asked all the
    // same, because quickOptions does not start the check.
    EXPECT_EQ(application->getSettings()->getAllProperties().size(), 0);
    stop();

    // Started again, the editor finds the settings it saved and says nothing: a message posted
    // after the start is handled after any the start posted.
    start(options);
    bool startHandled = false;
    juce::MessageManager::callAsync([&] { startHandled = true; });
    ASSERT_TRUE(dispatchUntil([&] { return startHandled; }));
    EXPECT_TRUE(errorAlerts().empty());
    // The first damaged copy still has the plain name, so a second one would need another.
    EXPECT_FALSE(folder.getChildFile("Lowrig Editor.settings.damaged-2").exists());
}
