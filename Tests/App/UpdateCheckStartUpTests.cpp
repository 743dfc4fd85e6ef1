/*
 * Checks the update check as part of the application's start and end, against an HTTP server
 * inside the test. The settings file has to be written before start, because the application takes
 * the address from it. Results come back as messages, so the tests dispatch for an alert, or run
 * all posted messages before claiming there is none. The server belongs to the derived fixture and
 * is destroyed after TearDown has ended the application.
 */
#include "ApplicationTestSupport.h"
#include "Bundles/SettingsFile.h"
#include "LoopbackHTTPServer.h"

#include <gtest/gtest.h>

void ignoreXErrors();

namespace
{
const std::string checkPath = "/tolvane/lowrig_latest_version.php";

class UpdateCheckStartUpTest : public ApplicationTest
{
protected:
    // The settings file the editor will read, pointing the check at the test's server.
    void pointTheCheckAt(const std::string& url)
    {
        // Opens the same file that SetUp wrote and replaces its checkForUpdates, which is false
        // there.
        const juce::PropertiesFile::Options options = Lowrig::settingsOptions();
        juce::PropertiesFile file(
            Lowrig::settingsFileLocation(options, configHome.getFullPathName().toStdString()), options);
        file.setValue("checkForUpdates", true);
        file.setValue("updateCheckURL", juce::String(url));
        file.setValue("supportURL", "http://127.0.0.1:9/support/");
        ASSERT_TRUE(file.save());
    }

    ApplicationOptions withWindowAndCheck()
    {
        ignoreXErrors();
        ApplicationOptions options = quickOptions();
        options.showsWindow = true;
        options.startsUpdateCheck = true;
        return options;
    }

    LoopbackHTTPServer server;
};

// The message posted here is handled after those already waiting, so on return they have all had
// their turn. An absent alert then means that none was coming.
void runPostedMessages()
{
    bool reached = false;
    juce::MessageManager::callAsync([&reached] { reached = true; });
    ASSERT_TRUE(dispatchUntil([&] { return reached; }));
}
} // namespace

TEST_F(UpdateCheckStartUpTest, ASilentServerNeitherDelaysStartUpNorQuitting)
{
    server.hold();
    // A version high enough to bring an alert, so that its absence at the end shows the late
    // answer was dropped and not just uninteresting.
    server.answer(checkPath, LoopbackHTTPServer::reply(200, "OK", "LATEST_VERSION = 9.0.0.0"));
    pointTheCheckAt(server.url(checkPath));
    start(withWindowAndCheck());
    ASSERT_NE(application->getWindow(), nullptr);
    EXPECT_TRUE(application->getWindow()->isVisible());
    ASSERT_TRUE(awaitCondition([&] { return server.heldCount() == 1; }));
    // Fetched before stop, since the checker is gone afterwards. Being weak, it watches the state
    // without keeping it alive.
    const std::weak_ptr<const void> check = application->getUpdateChecker()->watchSharedState();
    stop();

    // Quitting came back while the request was still unanswered.
    EXPECT_EQ(server.heldCount(), 1);
    EXPECT_EQ(application->getUpdateChecker(), nullptr);
    server.release();
    // Expiry shows that the check's thread has let go of the state too. Only then can no further
    // message come from it, and the one it may have posted is run next.
    ASSERT_TRUE(dispatchUntil([&] { return check.expired(); }, std::chrono::seconds(30)));
    runPostedMessages();
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F(UpdateCheckStartUpTest, ANewerVersionShowsTheUpdateAlertOverTheWindow)
{
    server.answer(checkPath, LoopbackHTTPServer::reply(200, "OK", "LATEST_VERSION = 1.3"));
    pointTheCheckAt(server.url(checkPath));
    start(withWindowAndCheck());
    UpdateCheck::UpdateChecker* checker = application->getUpdateChecker();
    ASSERT_NE(checker, nullptr);
    ASSERT_TRUE(dispatchUntil([&] { return checker->getAlert() != nullptr; }, std::chrono::seconds(30)));
    juce::AlertWindow* alert = checker->getAlert();
    EXPECT_TRUE(alert->isShowing());
    EXPECT_TRUE(alert->isCurrentlyModal());
    EXPECT_EQ(alert->getName(), "Update");
    EXPECT_TRUE(alert->getDescription().contains("A new version of Lowrig Editor is available."));
    // The link is the alert's one custom component. Its text and its target both come from
    // supportURL in the settings file, and the test never opens it.
    ASSERT_EQ(alert->getNumCustomComponents(), 1);
    auto* link = dynamic_cast<juce::HyperlinkButton*>(alert->getCustomComponent(0));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getButtonText(), "http://127.0.0.1:9/support/");
    EXPECT_EQ(link->getURL().toString(false), "http://127.0.0.1:9/support/");

    // Quitting with the alert open takes it down with the application.
    stop();
    runPostedMessages();
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F(UpdateCheckStartUpTest, TurnedOffInTheSettingsTheEditorAsksNobody)
{
    // The server's address stays in the file while only the switch is turned off below, so a check
    // sent in spite of it would show in connectionCount.
    pointTheCheckAt(server.url(checkPath));
    {
        const juce::PropertiesFile::Options options = Lowrig::settingsOptions();
        juce::PropertiesFile file(
            Lowrig::settingsFileLocation(options, configHome.getFullPathName().toStdString()), options);
        file.setValue("checkForUpdates", false);
        ASSERT_TRUE(file.save());
    }
    ApplicationOptions options = quickOptions();
    // The option asks for the check, so the setting alone is what holds it back.
    options.startsUpdateCheck = true;
    testing::internal::CaptureStdout();
    start(options);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("DEBUG: Update check turned off in the settings.\n"), std::string::npos);
    EXPECT_EQ(log.find("Checking for update"), std::string::npos);
    ASSERT_NE(application->getUpdateChecker(), nullptr);
    // The checker exists, but no thread was started, so none has finished.
    EXPECT_FALSE(application->getUpdateChecker()->hasFinished());
    stop();
    EXPECT_EQ(server.connectionCount(), 0);
}
