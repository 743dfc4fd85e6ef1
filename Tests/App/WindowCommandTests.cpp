/*
 * Drives the window's menu as a user would and follows the effect through the service, the
 * simulated device and the status line. The fixture starts the application over the test bus,
 * picks menu items by key presses and reads the version text back. One test carries a firmware
 * update through the device's restart, the other quits in the middle of a restore. Both attach the
 * device after the start and wait for a service state before choosing, since the items on offer
 * depend on it.
 */
#include "ApplicationTestSupport.h"
#include "Bundles/BackupArchive.h"
#include "HostFirmwareGuard.h"
#include "MenuKeys.h"
#include "QueuedFileDialogs.h"
#include "SimulatedDevice/SimulatedLowrigDevice.h"
#include "UI/Widgets/SimpleLabel.h"

#include <gtest/gtest.h>

using Lowrig::LowrigEditorService;

void ignoreXErrors();

// The window's commands in the whole application, over the simulated device (needs a display).
namespace
{
// Adds to ApplicationTest a start with a window and a simulated backend, and access to the menu
// and status line by their component IDs.
class WindowCommandTest : public ApplicationTest
{
protected:
    // The backend, options and dialogs are handed over to start(). With no dialogs given, it
    // receives a null pointer.
    void startSimulated(std::unique_ptr<IFileDialogs> dialogs = nullptr)
    {
        ignoreXErrors();
        ApplicationOptions options = quickOptions();
        options.showsWindow = true;
        // About twelve seconds for the device's return: a loaded machine may be slow to see it.
        options.timings.service.reconnectPollMs = 200;
        auto backend = std::make_unique<TestBusBackend>(bus);
        backend->simulated = true;
        start(std::move(backend), options, std::move(dialogs));
    }

    // Opens the MENU and picks the item reached with downs presses of the down arrow.
    void chooseFromFileMenu(int downs)
    {
        auto* menu =
            dynamic_cast<SimpleImageButton*>(application->getMainComponent()->findChildWithID("menu"));
        ASSERT_NE(menu, nullptr);
        // The choice is set up before onClick() opens the menu, so keep the two calls in this
        // order.
        chooseInOpenMenu(downs);
        menu->onClick();
    }

    // A missing label gives an empty string, so a dispatchUntil() condition on the text just stays
    // false until its time is up.
    juce::String versionLine()
    {
        auto* line =
            dynamic_cast<SimpleLabel*>(application->getMainComponent()->findChildWithID("statusLine"));
        return line != nullptr ? line->getText() : juce::String();
    }
};
} // namespace

TEST_F(WindowCommandTest, AnOldDeviceUpdatedFromTheMenuShowsItsNewVersion)
{
    Simulation::SimulatedLowrigConfig config = withHostFirmwareGuard();
    // 1.1.9 is older than the 1.2.1 expected after the update, so the service stops at
    // FirmwareUpdateRequired instead of going on to Idle.
    config.dspVersion = {1, 1, 9};
    Simulation::SimulatedLowrigDevice device(config);
    startSimulated();
    device.attach(bus);
    ASSERT_TRUE(dispatchUntil([&] { return serviceState() == LowrigEditorService::FirmwareUpdateRequired; }));
    EXPECT_TRUE(dispatchUntil([&] { return versionLine().contains("Firmware Version: 1.1.9"); }));

    // Only the firmware items are offered: the first enabled one is "Update Firmware".
    chooseFromFileMenu(1);
    // The restart comes first and the new version is shown after the device has come back, so the
    // next wait gets its own, longer limit of 30 seconds.
    ASSERT_TRUE(dispatchUntil([&] { return device.restartCount() == 1; }));
    ASSERT_TRUE(dispatchUntil([&] { return versionLine().contains("Firmware Version: 1.2.1"); },
                              std::chrono::seconds(30)))
        << versionLine().toStdString();
    EXPECT_TRUE(dispatchUntil([&] { return serviceState() == LowrigEditorService::Idle; }));
    stop();
}

TEST_F(WindowCommandTest, QuittingDuringARestoreEndsCleanly)
{
    Simulation::SimulatedLowrigDevice device;
    const auto bundle = configHome.getChildFile("restore.bbu");
    Tolvane::TolvaneData::LowrigArchive archive;
    // Three cabinets with default content are enough: the restore has to be under way, not
    // finished.
    for (int32_t slot = 0; slot < 3; ++slot)
        archive.cabinets.push_back({slot, {}});
    ASSERT_TRUE(Lowrig::writeBackupBundle(archive, bundle).ok);
    auto script = std::make_shared<QueuedFileDialogs::Script>();
    // The queued answer stands in for the user picking the bundle, so it must be in the script
    // before the menu item asks for a file.
    script->answers.push_back(bundle);

    startSimulated(std::make_unique<QueuedFileDialogs>(script));
    device.attach(bus);
    ASSERT_TRUE(dispatchUntil(
        [&] { return serviceState() == LowrigEditorService::Idle && device.notifyCount() == 1; }));
    // Replies slowed by 3 ms stretch the restore, so the loop below can see the Restoring state
    // and stop() lands inside it. The delay is set after connecting and leaves start-up at full
    // speed.
    device.setReplyLatencyMs(3);
    chooseFromFileMenu(2);
    ASSERT_TRUE(dispatchUntil([&] { return serviceState() == LowrigEditorService::Restoring; }));
    stop();
    EXPECT_EQ(application->getWindow(), nullptr);
    EXPECT_EQ(bus.openHandleCount(device.currentDeviceID()), 0);
}
