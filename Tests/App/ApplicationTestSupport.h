#pragma once

#include "DeviceBackend/HidBackend.h"
#include "App/LowrigEditorApplication.h"
#include "Bundles/SettingsFile.h"
#include "DispatchUntil.h"
#include "SimulatedDevice/SimulatedHidBus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

// A backend over a bus the test owns; counts start and stop.
class TestBusBackend : public HidBackend
{
public:
    explicit TestBusBackend(Simulation::SimulatedHidBus& hidBus, int* startCount = nullptr,
                            int* stopCount = nullptr)
        : bus(hidBus), starts(startCount), stops(stopCount)
    {
    }
    void start() override
    {
        if (starts != nullptr)
            ++*starts;
    }
    void stop() override
    {
        if (stops != nullptr)
            ++*stops;
    }
    Tolvane::HidApi& api() override { return bus; }
    bool isSimulated() const override { return simulated; }

    // Whether the application takes the devices on this bus for the simulated device.
    bool simulated = false;

private:
    Simulation::SimulatedHidBus& bus;
    int* starts;
    int* stops;
};

// Short waits so that no test sits out a shipped timeout.
inline ApplicationOptions quickOptions(int settleMs = 10)
{
    ApplicationOptions options;
    options.pollIntervalMs = 10;
    options.showsWindow = false;
    options.startsUpdateCheck = false;
    options.readTimeoutMs = 20;
    options.protocolTimeouts.transactionMs = 2000;
    options.protocolTimeouts.pingMs = 1000;
    options.serviceConfig.settleMs = settleMs;
    options.serviceConfig.readyWaitMs = 10;
    options.serviceConfig.reconnectPollMs = 10;
    return options;
}

// JUCE set up on this thread, a settings folder of the test's own, and the application's life.
class ApplicationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        configHome = juce::File::createTempFile("config");
        ASSERT_TRUE(configHome.createDirectory());
        setenv("XDG_CONFIG_HOME", configHome.getFullPathName().toRawUTF8(), 1);
        // An application started with the shipped options asks no update server.
        const juce::PropertiesFile::Options options = settingsOptions();
        juce::PropertiesFile file(settingsFileLocation(options), options);
        file.setValue("checkForUpdates", false);
        ASSERT_TRUE(file.save());
    }

    void TearDown() override
    {
        if (application != nullptr && running)
            application->shutdown();
        application.reset();
        configHome.deleteRecursively();
    }

    void start(std::unique_ptr<HidBackend> backend, ApplicationOptions options = quickOptions())
    {
        application = std::make_unique<LowrigEditorApplication>(std::move(backend), options);
        application->initialise({});
        running = true;
    }

    void start(ApplicationOptions options = quickOptions())
    {
        start(std::make_unique<TestBusBackend>(bus), options);
    }

    void stop()
    {
        application->shutdown();
        running = false;
    }

    Lowrig::LowrigEditorService::State serviceState() { return application->getService()->getState(); }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File configHome;
    // Declared before the application and the devices on it, so that it goes last.
    Simulation::SimulatedHidBus bus;
    std::unique_ptr<LowrigEditorApplication> application;
    bool running = false;
};
