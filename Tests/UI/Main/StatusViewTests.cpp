/*
 * Drives the whole main component against a simulated device and checks what the overlay, the menu
 * button and the status line show. A test changes the device or the bus, calls scan or connect on
 * the rig, then runs the message loop until the expected text appears, because the widgets change
 * through posted messages. Checks that follow such a wait rely on the same update having set the
 * other widgets too. Two fixtures pass a changed device configuration to the base fixture before
 * anything is created.
 */
#include "SimulatedEditorRig.h"
#include "UI/Overlay/OverlayComponent.h"
#include "UI/Widgets/SimpleImageButton.h"
#include "UI/Widgets/SimpleLabel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

using Lowrig::ParameterValue;
using State = Lowrig::LowrigEditorService::State;

TEST_F(MainComponentTest, WithoutADeviceTheOverlayShowsNotConnectedWithoutSpinner)
{
    create();
    auto& overlay = widget<OverlayComponent>("overlay");
    ASSERT_TRUE(dispatchUntil([&] { return overlay.getLine1() == "Not Connected"; }));
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_FALSE(overlay.getSpinner().isVisible());
    EXPECT_FALSE(overlay.getProgressBar().isVisible());
    EXPECT_EQ(overlay.getLine2(), "Connect the Lowrig by USB");
    EXPECT_EQ(widget<SimpleLabel>("statusLine").getText(), "Editor Version: 1.2.1.0");
}

TEST_F(MainComponentTest, ADeviceThatMayNotBeOpenedShowsTheUdevRuleInsteadOfHowToConnect)
{
    create();
    // The order matters: attaching yields the id that setOpenDenied needs, and the refusal must
    // stand before the scan tries to open the device.
    const auto id = rig.device.attach(rig.bus);
    rig.bus.setOpenDenied(id, true);
    rig.scan();
    auto& overlay = widget<OverlayComponent>("overlay");
    ASSERT_TRUE(dispatchUntil([&] { return overlay.getLine2().contains("packaging/69-lowrig.rules"); }));
    EXPECT_EQ(overlay.getLine1(), "Not Connected");

    // Lifting the refusal shows nothing by itself; the next scan has to find that the device can
    // now be opened.
    rig.bus.setOpenDenied(id, false);
    rig.scan();
    ASSERT_TRUE(dispatchUntil([&] { return overlay.getLine1() != "Not Connected"; }));
}

class OldFirmwareTest : public MainComponentTest
{
protected:
    // Static because it runs as an argument of the base constructor, when no part of the object
    // exists yet.
    static Simulation::SimulatedLowrigConfig oldFirmware()
    {
        Simulation::SimulatedLowrigConfig config;
        config.dspVersion = {1, 1, 9};
        return config;
    }
    OldFirmwareTest() : MainComponentTest(oldFirmware()) {}
};

// The menu's normal colour goes from grey to white and back, while getTextColour(true) is white
// both during the notice and after it.
TEST_F(OldFirmwareTest, FirmwareUpdateRequiredShowsTheNoticeAndAWhiteMenuUntilTheDeviceLeaves)
{
    create();
    auto& menu = widget<SimpleTextButton>("menu");
    EXPECT_EQ(menu.getTextColour(false), juce::Colour(0xffaaaaaa));
    rig.connect();
    auto& overlay = widget<OverlayComponent>("overlay");
    ASSERT_TRUE(dispatchUntil([&] { return overlay.getLine1() == "Firmware update required"; }));
    EXPECT_EQ(overlay.getLine2(), "Select 'Update Firmware' from the file menu");
    EXPECT_FALSE(overlay.getSpinner().isVisible());
    EXPECT_EQ(menu.getTextColour(false), juce::Colour(0xffffffff));
    EXPECT_EQ(menu.getTextColour(true), juce::Colour(0xffffffff));
    EXPECT_EQ(widget<SimpleLabel>("statusLine").getText(),
              "Editor Version: 1.2.1.0   -   Firmware Version: 1.1.9");

    rig.device.detach();
    // The editor learns of the detached device from this scan.
    rig.scan();
    ASSERT_TRUE(dispatchUntil([&] { return overlay.getLine1() == "Not Connected"; }));
    EXPECT_EQ(menu.getTextColour(false), juce::Colour(0xffaaaaaa));
    EXPECT_EQ(menu.getTextColour(true), juce::Colour(0xffffffff));
}

TEST_F(MainComponentTest, ABackupsProgressReachesTheOverlaysBarFromTheWorkerThread)
{
    createConnected();
    // A delay on the replies stretches the backup, so that the loop below can catch it part of the
    // way through.
    rig.device.setReplyLatencyMs(1);
    auto& overlay = widget<OverlayComponent>("overlay");
    // Atomic because the completion callback may set it on another thread while the predicate
    // reads it here.
    std::atomic<bool> done{false};
    ASSERT_TRUE(rig.service()
                    .beginBackup([this](double progress) { main->reportProgress(progress); },
                                 [&done](const Tolvane::TolvaneData::LowrigArchive&) { done = true; })
                    .ok);

    // Text and progress are tested in one predicate, so the visibility checks below apply to a
    // running backup that has passed 30 %.
    ASSERT_TRUE(
        dispatchUntil([&] { return overlay.getLine1() == "Receiving..." && overlay.getProgress() > 0.3; }));
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_TRUE(overlay.getSpinner().isVisible());
    EXPECT_TRUE(overlay.getProgressBar().isVisible());
    // The wait asks for both the callback and the hidden overlay, as the two need not happen in
    // the same pass.
    EXPECT_TRUE(dispatchUntil([&] { return done && !overlay.isVisible(); }, std::chrono::seconds(30)));
}

class RefusedReadTest : public MainComponentTest
{
protected:
    // Static for the same reason as any helper that supplies a base constructor's argument: there
    // is no object to call it on yet.
    static Simulation::SimulatedLowrigConfig refusingTheFirstRead()
    {
        Simulation::SimulatedLowrigConfig config;
        config.refusedRead = 1;
        return config;
    }
    RefusedReadTest() : MainComponentTest(refusingTheFirstRead()) {}
};

TEST_F(RefusedReadTest, TheOverlaySaysTheEditorIsRetryingAndTheRetryAtTheShippedWaitReadsTheDevice)
{
    // Set before the connection, so that finding this name at the end proves that a read succeeded
    // after the refused one.
    rig.device.setCabinetName(1, "Retried 6x10");
    create();
    rig.connect();
    auto& overlay = widget<OverlayComponent>("overlay");
    ASSERT_TRUE(dispatchUntil([&] { return overlay.getLine1() == "Error:"; }));
    // The error is on show first; the retry notice is added to it once a further scan has run. It
    // sits behind a line break inside getLine2, as the overlay splits off just the first line.
    rig.scan();
    ASSERT_TRUE(dispatchUntil([&] { return overlay.getLine2().endsWith("\nRetrying..."); }));
    EXPECT_FALSE(overlay.getSpinner().isVisible());

    // Scanned as the editor's timer does, until the retry a second later has read the device.
    ASSERT_TRUE(pollUntil([&] { return !overlay.isVisible(); }, std::chrono::seconds(10),
                          [&]
                          {
                              rig.scan();
                              juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
                          }));
    EXPECT_EQ(rig.service().getCabinetName(1), "Retried 6x10");
    EXPECT_TRUE(
        dispatchUntil([&] { return widget<SimpleImageButton>("cabinet1").getText() == "Retried 6x10"; }));
}
