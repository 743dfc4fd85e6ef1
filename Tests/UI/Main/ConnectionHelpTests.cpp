/*
 * Follows the help button from hidden window state to clipboard. With no device connected the
 * button shows, and a Return key press runs the report callback on another thread. The alert that
 * follows is read and closed with its copy button, and connecting the simulated device then hides
 * the help button.
 */
#include "SimulatedEditorRig.h"
#include "UI/Main/MainComponent.h"
#include "UI/Widgets/SimpleTextButton.h"
#include "Window/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The status line's "Why is my device not found?": shown while nothing is connected, it runs the
// connection doctor off the GUI thread and opens its report, ready to copy.

namespace
{
juce::AlertWindow* openAlert()
{
    // Null both when nothing is modal and when the modal component is no alert, so the waits below
    // can use it for opening and for closing.
    return dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
}

const std::string report = "PROBLEM node: no Lowrig device is attached\n        fix: plug it in\n";
} // namespace

TEST(ConnectionHelp, WithoutADeviceTheStatusLineOffersTheDoctorWhoseReportCanBeCopied)
{
    AnsweringLookAndFeel looks;
    // The alert has to stay open until the test itself finds it and presses a button.
    looks.answers = false;
    SimulatedEditorRig rig;
    // Written on the thread that runs the callback and read on the test's thread, hence atomic.
    std::atomic<std::thread::id> examinedOn{};
    CommandOptions options;
    options.connectionReport = [&examinedOn]
    {
        examinedOn = std::this_thread::get_id();
        return report;
    };
    auto main = std::make_unique<MainComponent>(nullptr, &rig.service(), std::move(options));
    auto* doctor = dynamic_cast<SimpleTextButton*>(main->findChildWithID("doctor"));
    ASSERT_NE(doctor, nullptr);
    ASSERT_TRUE(dispatchUntil([&] { return doctor->isVisible(); }));
    EXPECT_EQ(doctor->getTitle(), "Why is my device not found?");
    EXPECT_TRUE(doctor->getWantsKeyboardFocus());

    // From the keyboard, as the focus order reaches it.
    ASSERT_TRUE(doctor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    ASSERT_TRUE(dispatchUntil([] { return openAlert() != nullptr; }));
    // A default id differs from this thread's too; that the callback ran is shown by its text in
    // the alert below.
    EXPECT_NE(examinedOn.load(), std::this_thread::get_id());
    ASSERT_EQ(looks.alerts.size(), 1u);
    EXPECT_EQ(looks.alerts[0].message, juce::String("Why is my device not found?\n\n") + report);
    auto* copy = alertButton(*openAlert(), "Copy Report");
    ASSERT_NE(copy, nullptr);
    copy->triggerClick();
    ASSERT_TRUE(dispatchUntil([] { return openAlert() == nullptr; }));
    // The clipboard gets the bare report, without the question the alert puts above it.
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), juce::String(report));

    rig.connect();
    ASSERT_TRUE(dispatchUntil([&] { return rig.service().getState() == Lowrig::LowrigEditorService::Idle; }));
    EXPECT_TRUE(dispatchUntil([&] { return !doctor->isVisible(); }));
}
