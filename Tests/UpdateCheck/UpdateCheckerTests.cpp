/*
 * Runs whole update checks against a loopback HTTP server and compares the log, the requests
 * received and the alert with what each answer should cause. The fixture's check() captures
 * standard output, starts an UpdateChecker, runs the message loop until it has finished and then
 * drains the posted messages, so that the alert's presence is settled when a test looks. Tests
 * that must act while a check is still running start the checker themselves. An alert still open
 * at the end is dismissed in TearDown.
 */
#include "UpdateCheck/UpdateChecker.h"

#include "DispatchUntil.h"
#include "LoopbackHTTPServer.h"

#include <gtest/gtest.h>

#include <string>

using UpdateCheck::UpdateChecker;
using UpdateCheck::UpdateCheckSettings;

namespace
{
const std::string checkPath = "/tolvane/lowrig_latest_version.php";
// The tests compare this address as text and don't open it.
const std::string supportPage = "http://127.0.0.1:9/support/";

UpdateCheckSettings settingsFor(const std::string& url)
{
    UpdateCheckSettings settings;
    settings.updateCheckURL = url;
    settings.supportURL = supportPage;
    return settings;
}

// Builds the complete expected log of one check that is turned on. An empty shownResponse stands
// for a check that got no usable answer.
std::string logFor(const std::string& shownResponse, bool newer)
{
    return "DEBUG: Checking for update...\nDEBUG: Update check response: " + shownResponse + "\n" +
           (newer ? "DEBUG: There is a newer application version available!\n"
                  : "DEBUG: Application is up-to-date.\n");
}

// Runs every GUI message posted so far, so that a message the check posted before has run.
void runPostedMessages()
{
    bool reached = false;
    // Messages run in the order they were posted, so once this one has run, the earlier ones have
    // too.
    juce::MessageManager::callAsync([&reached] { reached = true; });
    ASSERT_TRUE(dispatchUntil([&] { return reached; }));
}

// Closes the alert if there is one. The loop has to run afterwards because the checker lets go of
// the alert only when the closing has been processed.
void dismiss(UpdateChecker& checker)
{
    if (juce::AlertWindow* alert = checker.getAlert())
    {
        alert->exitModalState(1);
        ASSERT_TRUE(dispatchUntil([&] { return checker.getAlert() == nullptr; }));
    }
}

class UpdateCheckerTest : public testing::Test
{
protected:
    // Runs one whole check of url; returns its log and leaves the alert, if any, to the test.
    std::string check(const std::string& url, int timeoutMs = 5000)
    {
        UpdateCheckSettings settings = settingsFor(url);
        settings.timeoutMs = timeoutMs;
        checker = std::make_unique<UpdateChecker>(settings);
        // Capturing must begin before start(), which can already write to the log.
        testing::internal::CaptureStdout();
        checker->start();
        // The 30 seconds only keep a hung check from blocking the test run; they lie well above
        // the default limit of 5 seconds.
        const bool finished = dispatchUntil([&] { return checker->hasFinished(); }, std::chrono::seconds(30));
        // Ends the capture before the first expectation, so that a failure message isn't swallowed
        // by it.
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(finished);
        // The alert may still be waiting in the message queue when the check reports that it has
        // finished.
        runPostedMessages();
        return log;
    }

    void TearDown() override
    {
        // The checker is null in tests that never made one or have already destroyed it.
        if (checker != nullptr)
            dismiss(*checker);
    }

    // Declared before checker, so it is destroyed after it and outlives the checker that talks to
    // it.
    LoopbackHTTPServer server;
    std::unique_ptr<UpdateChecker> checker;
};

struct ServedCase
{
    const char* name;
    std::string body;
    // The answer as the log shows it: escaped, and cut to 255 bytes.
    std::string logged;
    bool newer;
};

// The last row serves 25 + 275 = 300 bytes and expects 25 + 230 = 255 of them in the log. The
// first row shows a line feed logged as a backslash and an n.
const ServedCase servedCases[] = {
    {"TheSameVersion", "LATEST_VERSION = 1.2.1.0\n", "LATEST_VERSION = 1.2.1.0\\n", false},
    {"NextBuildWithoutSpaces", "LATEST_VERSION=1.2.1.1", "LATEST_VERSION=1.2.1.1", true},
    {"TwoNumbersNewer", "LATEST_VERSION = 1.3", "LATEST_VERSION = 1.3", true},
    {"TwoNumbersOlder", "LATEST_VERSION = 1.2", "LATEST_VERSION = 1.2", false},
    {"LowerCaseWord", "latest_version = 9.9.9.9", "latest_version = 9.9.9.9", false},
    {"AnotherFirstWord", "NEWEST LATEST_VERSION = 9.9.9.9", "NEWEST LATEST_VERSION = 9.9.9.9", false},
    {"ComponentsKeepTheirLowByte", "LATEST_VERSION = 257.0.0.0", "LATEST_VERSION = 257.0.0.0", false},
    {"NextMajor", "LATEST_VERSION = 2.0.0.0", "LATEST_VERSION = 2.0.0.0", true},
    {"ThreeHundredBytes", "LATEST_VERSION = 2.0.0.0 " + std::string(275, 'z'),
     "LATEST_VERSION = 2.0.0.0 " + std::string(230, 'z'), true},
};

// Joins the fixture's server and check() with the table rows, which a plain TEST_F can't receive.
class ServedAnswerTest : public UpdateCheckerTest, public testing::WithParamInterface<ServedCase>
{
};
} // namespace

TEST_P(ServedAnswerTest, LogsTheAnswerAndAlertsOnlyForANewerVersion)
{
    const ServedCase& c = GetParam();
    server.answer(checkPath, LoopbackHTTPServer::reply(200, "OK", c.body));
    EXPECT_EQ(check(server.url(checkPath)), logFor(c.logged, c.newer));
    // Comparing the whole list also proves that the page was asked for just once.
    EXPECT_EQ(server.requestedPaths(), std::vector<std::string>{checkPath});
    EXPECT_EQ(checker->getAlert() != nullptr, c.newer);
}

INSTANTIATE_TEST_SUITE_P(Answers, ServedAnswerTest, testing::ValuesIn(servedCases),
                         [](const testing::TestParamInfo<ServedCase>& served)
                         { return std::string(served.param.name); });

TEST_F(UpdateCheckerTest, TheAlertNamesTheNewVersionAndLinksTheSupportPage)
{
    server.answer(checkPath, LoopbackHTTPServer::reply(200, "OK", "LATEST_VERSION = 1.3"));
    check(server.url(checkPath));
    juce::AlertWindow* alert = checker->getAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isCurrentlyModal());
    EXPECT_EQ(alert->getName(), "Update");
    EXPECT_EQ(alert->getDescription(),
              "Update. A new version of Lowrig Editor is available.\nPlease visit the "
              "Kerrow Amps website for more information:");
    // Asserted first, because the next line takes the component at index 0.
    ASSERT_EQ(alert->getNumCustomComponents(), 1);
    auto* link = dynamic_cast<juce::HyperlinkButton*>(alert->getCustomComponent(0));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getButtonText().toStdString(), supportPage);
    // Passing false leaves query parameters out of the text.
    EXPECT_EQ(link->getURL().toString(false).toStdString(), supportPage);
    EXPECT_EQ(link->getName(), "");
    EXPECT_EQ(link->getWidth(), 400);
    EXPECT_EQ(link->getHeight(), 28);
    ASSERT_EQ(alert->getNumButtons(), 1);
    // The button texts are collected from the child components. The link is no TextButton, so it
    // isn't picked up here.
    juce::StringArray buttons;
    for (juce::Component* child : alert->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
            buttons.add(button->getButtonText());
    EXPECT_EQ(buttons, juce::StringArray("OK"));

    // Return is the OK button.
    static_cast<juce::Component*>(alert)->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    // The key press only begins the closing, so the loop runs until the checker has dropped the
    // alert.
    EXPECT_TRUE(dispatchUntil([&] { return checker->getAlert() == nullptr; }));
}

TEST_F(UpdateCheckerTest, ARedirectIsFollowed)
{
    // The extra header needs its own line ending, and its target is a path on the same server.
    server.answer(checkPath, LoopbackHTTPServer::reply(302, "Found", "", "Location: /moved\r\n"));
    server.answer("/moved", LoopbackHTTPServer::reply(200, "OK", "LATEST_VERSION = 2.0.0.0"));
    EXPECT_EQ(check(server.url(checkPath)), logFor("LATEST_VERSION = 2.0.0.0", true));
    EXPECT_EQ(server.requestedPaths(), (std::vector<std::string>{checkPath, "/moved"}));
    EXPECT_NE(checker->getAlert(), nullptr);
}

TEST_F(UpdateCheckerTest, AnErrorStatusCountsAsNoAnswerWhateverItsBody)
{
    // The body alone would count as newer, so a missing alert shows that the status decides.
    server.answer(checkPath,
                  LoopbackHTTPServer::reply(500, "Internal Server Error", "LATEST_VERSION = 9.0.0.0"));
    EXPECT_EQ(check(server.url(checkPath)), logFor("", false));
    EXPECT_EQ(checker->getAlert(), nullptr);
}

TEST_F(UpdateCheckerTest, AMissingPageCountsAsNoAnswer)
{
    // No answer was registered for this path; the request still arrives, as the next line checks.
    EXPECT_EQ(check(server.url("/elsewhere")), logFor("", false));
    EXPECT_EQ(server.requestedPaths(), std::vector<std::string>{"/elsewhere"});
}

TEST_F(UpdateCheckerTest, BinaryJunkIsLoggedEscapedAndIsNotNewer)
{
    std::string junk;
    // As 73 is odd, 256 steps in a row pass through all byte values. Zero is replaced by 1, since
    // a zero byte would end the answer early.
    for (int i = 0; i < 600; ++i)
        junk += static_cast<char>((i * 73 + 41) % 256 == 0 ? 1 : (i * 73 + 41) % 256);
    server.answer(checkPath, LoopbackHTTPServer::reply(200, "OK", junk));
    const std::string log = check(server.url(checkPath));
    // One line for the answer, with no byte outside printable ASCII.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3);
    EXPECT_TRUE(
        std::all_of(log.begin(), log.end(), [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7F); }));
    // The first junk byte is 41, the code of the closing bracket, so the logged answer has to
    // begin with it.
    EXPECT_NE(log.find("DEBUG: Update check response: )"), std::string::npos);
    EXPECT_NE(log.find("\nDEBUG: Application is up-to-date.\n"), std::string::npos);
    EXPECT_EQ(checker->getAlert(), nullptr);
}

TEST_F(UpdateCheckerTest, ARefusedConnectionCountsAsNoAnswer)
{
    // Kept in scope during the check, which needs the port to go on refusing.
    RefusingPort refusing;
    EXPECT_EQ(check(refusing.url(checkPath)), logFor("", false));
    EXPECT_EQ(checker->getAlert(), nullptr);
}

TEST_F(UpdateCheckerTest, ASilentServerCostsTheCheckNoMoreThanItsTimeLimit)
{
    server.hold();
    // The shortest limit the HTTP client applies: one second.
    EXPECT_EQ(check(server.url(checkPath), 1000), logFor("", false));
    // Asked, never answered.
    EXPECT_EQ(server.requestedPaths(), std::vector<std::string>{checkPath});
}

TEST_F(UpdateCheckerTest, HttpsGoesOutOverTls)
{
    // Replaces the leading "http" and keeps the rest, so a TLS client calls the plain server.
    const std::string url = "https" + server.url(checkPath).substr(4);
    // check() isn't used here, because the first bytes must be examined while the check is still
    // running.
    checker = std::make_unique<UpdateChecker>(settingsFor(url));
    testing::internal::CaptureStdout();
    checker->start();
    // A TLS handshake record (0x16) of a TLS version 3.x.
    const bool helloSeen = awaitCondition(
        [&]
        {
            const std::string bytes = server.latestBytes();
            return bytes.size() >= 2 && bytes[0] == '\x16' && bytes[1] == '\x03';
        },
        std::chrono::seconds(10));
    // The server can't complete a handshake, so cutting the connection ends the check without an
    // answer.
    server.dropConnections();
    const bool finished = dispatchUntil([&] { return checker->hasFinished(); }, std::chrono::seconds(30));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(helloSeen);
    EXPECT_TRUE(finished);
    EXPECT_EQ(log, logFor("", false));
}

TEST_F(UpdateCheckerTest, TurnedOffItLogsOneLineAndSendsNothing)
{
    UpdateCheckSettings off = settingsFor(server.url(checkPath));
    off.enabled = false;
    UpdateChecker disabled(off);
    testing::internal::CaptureStdout();
    disabled.start();
    // No loop is run before this: the line is already written when start() returns.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "DEBUG: Update check turned off in the settings.\n");

    // A check that does ask, as a barrier: afterwards the server has seen its request only.
    server.answer(checkPath, LoopbackHTTPServer::reply(200, "OK", "LATEST_VERSION = 1.2.1.0"));
    check(server.url(checkPath));
    EXPECT_EQ(server.connectionCount(), 1);
    // A check that is turned off never reports that it has finished, so waiting for that would run
    // into the time limit.
    EXPECT_FALSE(disabled.hasFinished());
}

TEST_F(UpdateCheckerTest, StartingTwiceAsksOnceAndAlertsOnce)
{
    server.answer(checkPath, LoopbackHTTPServer::reply(200, "OK", "LATEST_VERSION = 1.3"));
    check(server.url(checkPath));
    // The first check has finished by now and its alert is open.
    checker->start();
    runPostedMessages();
    EXPECT_EQ(server.connectionCount(), 1);
    ASSERT_NE(checker->getAlert(), nullptr);
    // With the first alert gone, a second one still queued would show up after the next drain.
    dismiss(*checker);
    runPostedMessages();
    EXPECT_EQ(checker->getAlert(), nullptr);
}

TEST_F(UpdateCheckerTest, ACheckThatOutlivesItsOwnerReachesNothingOfIt)
{
    server.hold();
    server.answer(checkPath, LoopbackHTTPServer::reply(200, "OK", "LATEST_VERSION = 9.0.0.0"));
    checker = std::make_unique<UpdateChecker>(settingsFor(server.url(checkPath)));
    checker->start();
    // Waits until the request has reached the server, so the owner is destroyed in the middle of a
    // check.
    ASSERT_TRUE(awaitCondition([&] { return server.heldCount() == 1; }));
    // A weak pointer watches the state without keeping it alive; it expires when the last holder
    // lets go.
    const std::weak_ptr<const void> shared = checker->watchSharedState();
    checker.reset();

    // Answered now, the check finds a newer version with nobody left to tell.
    server.release();
    // Expiry shows that the check has released the shared state. Only then does a missing alert
    // prove something.
    ASSERT_TRUE(dispatchUntil([&] { return shared.expired(); }, std::chrono::seconds(30)));
    runPostedMessages();
    // The checker is gone and can't be asked for its alert, so JUCE's own count of modal
    // components is used.
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}
