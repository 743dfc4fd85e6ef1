/*
 * Tests the order in which a DeviceStack starts and ends its parts. The backend it is given runs
 * from the stack's construction to its destruction, while the service is there only between
 * begin() and end(). A scan() on the connections finds the device, and the service reaches its
 * state some time later, so the tests wait for it.
 */
#include "Await.h"
#include "HostFirmwareGuard.h"
#include "Launch/DeviceStack.h"
#include "ShortTimings.h"
#include "SimulatedDevice/SimulatedLowrigDevice.h"
#include "TestBusBackend.h"

#include <gtest/gtest.h>

using Lowrig::LowrigEditorService;

TEST(DeviceStack, StartsTheBackendFirstAndStopsItLast)
{
    Simulation::SimulatedHIDBus bus;
    int starts = 0;
    int stops = 0;
    {
        Lowrig::DeviceStack stack(std::make_unique<TestBusBackend>(bus, &starts, &stops));
        // The constructor alone starts the backend, before begin() makes a service that could use
        // it.
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(stack.getService(), nullptr);
        const Lowrig::DeviceTimings timings = shortTimings();
        stack.begin(timings.service, timings.connection);
        ASSERT_NE(stack.getService(), nullptr);
        ASSERT_NE(stack.getConnections(), nullptr);
        stack.end();
        EXPECT_EQ(stack.getService(), nullptr);
        EXPECT_EQ(stack.getConnections(), nullptr);
        // end() drops the service and the connections but leaves the backend running; that stops
        // when the stack is destroyed at the end of this block.
        EXPECT_EQ(stops, 0);
    }
    EXPECT_EQ(stops, 1);
}

TEST(DeviceStack, ConnectsTheServiceToAnAttachedDeviceAndClosesItAtTheEnd)
{
    Simulation::SimulatedHIDBus bus;
    Simulation::SimulatedLowrigDevice device(withHostFirmwareGuard());
    // Declared after the bus and the device, so that the stack is destroyed before them.
    Lowrig::DeviceStack stack(std::make_unique<TestBusBackend>(bus));
    const Lowrig::DeviceTimings timings = shortTimings();
    stack.begin(timings.service, timings.connection);
    device.attach(bus);
    stack.getConnections()->scan();
    ASSERT_NE(stack.getConnections()->getDeviceInUse(), nullptr);
    // The device is in use as soon as scan() returns, but the service may get to Idle later.
    ASSERT_TRUE(awaitCondition([&] { return stack.getService()->getState() == LowrigEditorService::Idle; }));
    EXPECT_EQ(bus.openHandleCount(device.currentDeviceID()), 1);

    stack.end();
    EXPECT_EQ(bus.openHandleCount(device.currentDeviceID()), 0);
}

TEST(DeviceStack, TheLaunchOptionsChooseTheSimulatedDevice)
{
    Lowrig::LaunchOptions options;
    // These numbers come back below as DSP major 1, minor 1 and patch 9, and lead to
    // FirmwareUpdateRequired instead of Idle.
    options.simulatedDevice = "dsp=1.1.9";
    Lowrig::DeviceStack stack(Lowrig::makeHIDBackend(options, 0));
    ASSERT_TRUE(stack.getBackend().isSimulated());
    const Lowrig::DeviceTimings timings = shortTimings();
    stack.begin(timings.service, timings.connection);
    stack.getConnections()->scan();
    ASSERT_TRUE(awaitCondition(
        [&] { return stack.getService()->getState() == LowrigEditorService::FirmwareUpdateRequired; }));
    Tolvane::TolvaneData::FirmwareVersionInfo version;
    ASSERT_TRUE(stack.getService()->getFirmwareVersionInfo(version));
    EXPECT_EQ(version.dspMajor, 1);
    EXPECT_EQ(version.dspMinor, 1);
    EXPECT_EQ(version.dspPatch, 9);
}

TEST(DeviceStack, WithoutTheSimulatedDeviceTheLaunchOptionsChooseHidapi)
{
    // Empty braces leave simulatedDevice unset, which differs from setting it to an empty text.
    EXPECT_FALSE(Lowrig::makeHIDBackend({}, 0)->isSimulated());
}
