/*
 * Starts the whole application with its window showing, over a simulated device bus, and checks
 * what start-up builds and what quitting takes down. Each test takes its options from
 * withWindow(), drives the window or the bus, and waits with dispatchUntil() where a state is
 * reached later. Three of the tests call stop() themselves and then look for anything still
 * standing: window, service or open device handles.
 */
#include "ApplicationTestSupport.h"
#include "Bundles/SettingsFile.h"

#include "SimulatedDevice/SimulatedLowrigDevice.h"

#include <gtest/gtest.h>

using Lowrig::LowrigEditorService;

void ignoreXErrors();

// These need a display (the test script runs them under Xvfb).
namespace
{
// X error handling is set up here, before start() gets the options and the window opens.
ApplicationOptions withWindow()
{
    ignoreXErrors();
    ApplicationOptions options = quickOptions();
    options.showsWindow = true;
    return options;
}
} // namespace

TEST_F(ApplicationTest, StartUpShowsTheEditorWindowAndQuittingKeepsItsBounds)
{
    start(withWindow());
    ZoomWindow* window = application->getWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getName(), "Lowrig Editor");
    ASSERT_NE(application->getMainComponent(), nullptr);
    EXPECT_TRUE(window->isParentOf(application->getMainComponent()));
    stop();

    EXPECT_EQ(application->getWindow(), nullptr);
    EXPECT_EQ(application->getMainComponent(), nullptr);
    // The bounds are looked up in a fresh PropertiesFile once the application is gone, so the
    // check passes only if quitting wrote them to disk.
    const juce::File file = configHome.getChildFile("Lowrig Editor").getChildFile("Lowrig Editor.settings");
    juce::PropertiesFile reread(file, Lowrig::settingsOptions());
    EXPECT_TRUE(reread.containsKey("windowWidth"));
}

TEST_F(ApplicationTest, TheMaximiseButtonTogglesTheWindow)
{
    start(withWindow());
    MainComponent* content = application->getMainComponent();
    ASSERT_TRUE(content->onMaximise);
    ASSERT_TRUE(content->onMinimise);
    content->onMaximise();
    EXPECT_TRUE(application->getWindow()->isMaximisedState());
    content->onMaximise();
    EXPECT_FALSE(application->getWindow()->isMaximisedState());
}

TEST_F(ApplicationTest, QuittingWithAConnectedDeviceTakesEverythingDownInOrder)
{
    Simulation::SimulatedLowrigDevice device;
    start(withWindow());
    device.attach(bus);
    // Waiting for the notification makes sure the device is in use when the program quits.
    // Otherwise a handle count of zero could mean that nothing had been opened.
    ASSERT_TRUE(dispatchUntil([&] { return device.notifyCount() == 1; }));
    stop();
    EXPECT_EQ(bus.openHandleCount(device.currentDeviceID()), 0);
    EXPECT_EQ(application->getService(), nullptr);
}

TEST_F(ApplicationTest, QuittingWhileARefreshWaitsEndsItBeforeTheWindowGoes)
{
    ApplicationOptions options = withWindow();
    // 600000 ms is ten minutes, far longer than the test, so the refresh is still waiting when
    // stop() comes.
    options.timings.service.settleMs = 600000;
    start(options);
    const Simulation::DeviceID device = bus.attach(0x04D8, 0x003F, "/dev/hidraw0");
    ASSERT_TRUE(dispatchUntil([&] { return serviceState() == LowrigEditorService::Refreshing; }));
    stop();
    EXPECT_EQ(bus.openHandleCount(device), 0);
    EXPECT_EQ(application->getWindow(), nullptr);
}
