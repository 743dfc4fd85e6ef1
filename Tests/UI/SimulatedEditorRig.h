#pragma once

#include "DispatchUntil.h"
#include "EditorService/LowrigEditorService.h"
#include "Launch/DeviceStack.h"
#include "ShortTimings.h"
#include "SimulatedDevice/DeviceWire.h"
#include "SimulatedDevice/SimulatedHIDBus.h"
#include "SimulatedDevice/SimulatedLowrigDevice.h"
#include "TestBusBackend.h"
#include "UI/Main/MainComponent.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The value the simulated device holds for a parameter when it leaves the factory.
inline float factoryValue(int32_t key)
{
    return Simulation::Wire::floatOf(Simulation::factoryGlobals().at(key));
}

// The ends of the service's tasks, as its listener heard them on the worker thread.
class TaskEndRecord
{
public:
    TaskEndRecord()
    {
        listener.taskEnded = [this](const Lowrig::LowrigEditorService::TaskEnd& end)
        {
            std::lock_guard<std::mutex> guard(lock);
            ends.push_back(end);
        };
    }
    bool ended(Lowrig::LowrigEditorService::TaskNumber task)
    {
        std::lock_guard<std::mutex> guard(lock);
        return std::any_of(ends.begin(), ends.end(), [task](const auto& end) { return end.task == task; });
    }
    bool connectRefreshEnded()
    {
        std::lock_guard<std::mutex> guard(lock);
        return std::any_of(ends.begin(), ends.end(),
                           [](const auto& end)
                           { return end.job == Lowrig::LowrigEditorService::Job::ConnectRefresh; });
    }

    Lowrig::LowrigEditorService::Listener listener;

private:
    std::mutex lock;
    std::vector<Lowrig::LowrigEditorService::TaskEnd> ends;
};

// The application's device stack over a simulated Lowrig device on a simulated HID bus, with waits
// short enough for tests. The test's thread is the GUI thread; it scans when it wants the policy to
// see the bus.
class SimulatedEditorRig
{
public:
    explicit SimulatedEditorRig(Simulation::SimulatedLowrigConfig deviceConfig = {})
        : device(deviceConfig), stack(std::make_unique<TestBusBackend>(bus))
    {
        const Lowrig::DeviceTimings timings = shortTimings();
        stack.begin(timings.service, timings.connection);
        service().addListener(&taskEnds.listener);
    }
    // The service's work ends before its listener goes.
    ~SimulatedEditorRig()
    {
        stack.stopWork();
        service().removeListener(&taskEnds.listener);
    }

    // Attaches the device; the scan hands a new connection to the service, which starts its refresh.
    void connect()
    {
        device.attach(bus);
        scan();
        ASSERT_NE(stack.getConnections()->getDeviceInUse(), nullptr);
    }
    void scan() { stack.getConnections()->scan(); }
    Lowrig::LowrigEditorService& service() { return *stack.getService(); }

    Simulation::SimulatedHIDBus bus;
    Simulation::SimulatedLowrigDevice device;
    TaskEndRecord taskEnds;
    // Goes first: the service lets go of the connection, then the connection goes, then the device.
    Lowrig::DeviceStack stack;
};

// The main component over the rig, built on the test's thread, which JUCE makes its GUI thread.
class MainComponentTest : public testing::Test
{
protected:
    explicit MainComponentTest(Simulation::SimulatedLowrigConfig deviceConfig = {}) : rig(deviceConfig) {}

    void create() { main = std::make_unique<MainComponent>(nullptr, &rig.service()); }
    // Connects, waits for the refresh to end in Idle and for the window to show it.
    void createConnected()
    {
        create();
        connectAndAwaitTheWindow();
    }
    void connectAndAwaitTheWindow()
    {
        rig.connect();
        ASSERT_TRUE(dispatchUntil(
            [this]
            {
                return rig.taskEnds.connectRefreshEnded() &&
                       rig.service().getState() == Lowrig::LowrigEditorService::Idle &&
                       !child("overlay")->isVisible();
            }));
    }

    juce::Component* child(const juce::String& id) { return main->findChildWithID(id); }
    template <typename Widget>
    Widget& widget(const juce::String& id)
    {
        auto* found = dynamic_cast<Widget*>(child(id));
        EXPECT_NE(found, nullptr) << id;
        return *found;
    }

    // True once the device has received value for the parameter at address as its latest one.
    bool deviceLatest(uint16_t address, float value)
    {
        const auto received = rig.device.receivedParameters();
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (it->address == address)
                return it->value == value;
        return false;
    }

    // The values the device received for the parameter at address, oldest first.
    std::vector<float> writesOf(uint16_t address)
    {
        std::vector<float> values;
        for (const auto& received : rig.device.receivedParameters())
            if (received.address == address)
                values.push_back(received.value);
        return values;
    }

    // Waits until a write sent now has reached the device: every write sent before it has, too.
    // The write goes to the output selector, which the tests that use this leave alone.
    void awaitBarrier()
    {
        const auto written =
            rig.service().setParameterValue(Lowrig::OutputSelect, {Lowrig::ParameterValue::Integer, 1});
        ASSERT_TRUE(written.ok);
        ASSERT_TRUE(dispatchUntil([&] { return rig.taskEnds.ended(written.task); }));
    }

    juce::ScopedJuceInitialiser_GUI gui;
    SimulatedEditorRig rig;
    std::unique_ptr<MainComponent> main;
};
