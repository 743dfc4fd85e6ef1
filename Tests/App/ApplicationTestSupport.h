#pragma once

#include "App/LowrigEditorApplication.h"
#include "Bundles/SettingsFile.h"
#include "DispatchUntil.h"
#include "ShortTimings.h"
#include "SimulatedDevice/SimulatedHIDBus.h"
#include "TestBusBackend.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

// Short waits so that no test sits out a shipped timeout.
inline ApplicationOptions quickOptions(int settleMs = 10)
{
    ApplicationOptions options;
    options.timings = shortTimings();
    options.timings.service.settleMs = settleMs;
    options.showsWindow = false;
    options.startsUpdateCheck = false;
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
        launch.configHome = configHome.getFullPathName().toStdString();
        // An application started with the shipped options asks no update server.
        const juce::PropertiesFile::Options options = Lowrig::settingsOptions();
        juce::PropertiesFile file(
            Lowrig::settingsFileLocation(options, configHome.getFullPathName().toStdString()), options);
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

    void start(std::unique_ptr<Lowrig::IHIDBackend> backend, ApplicationOptions options = quickOptions(),
               std::unique_ptr<IFileDialogs> dialogs = nullptr)
    {
        application = std::make_unique<LowrigEditorApplication>(launch, std::move(backend),
                                                                std::move(dialogs), options);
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
    // What the application is launched with: the settings in configHome.
    Lowrig::LaunchOptions launch;
    // Declared before the application and the devices on it, so that it goes last.
    Simulation::SimulatedHIDBus bus;
    std::unique_ptr<LowrigEditorApplication> application;
    bool running = false;
};
