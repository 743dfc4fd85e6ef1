#pragma once

#include "App/InstanceLock.h"
#include "App/TerminationSignal.h"
#include "DeviceBackend/HidBackend.h"
#include "EditorService/DeviceConnectionPolicy.h"
#include "EditorService/LowrigEditorService.h"
#include "UI/Main/MainComponent.h"
#include "UI/Window/ZoomWindow.h"
#include "UpdateCheck/UpdateChecker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// What the shipped editor uses; tests shorten the waits.
struct ApplicationOptions
{
    int pollIntervalMs = 1000;
    // Read timeout of each connection's transport, which bounds how long its destruction takes.
    int readTimeoutMs = 1000;
    Tolvane::ProtocolTimeouts protocolTimeouts;
    // No minimum system firmware; DSP firmware 1.2.0 or newer.
    Lowrig::ServiceConfig serviceConfig = {{0, 0, 0, 0}, {1, 2, 0, 0}};
    // The window needs a display; tests of the device rules run without one.
    bool showsWindow = true;
    // Tests without an update server of their own leave the check out.
    bool startsUpdateCheck = true;
};

// The program's application object. JUCE calls initialise, the timer and shutdown on the GUI
// thread; the device manager's reports arrive from inside the timer's scan, on the same thread.
class LowrigEditorApplication : public juce::JUCEApplication, private juce::Timer
{
public:
    // The real hidapi, or the simulated device when LOWRIG_SIMULATED_DEVICE is set.
    LowrigEditorApplication();
    LowrigEditorApplication(std::unique_ptr<HidBackend> backend, ApplicationOptions options);
    ~LowrigEditorApplication() override;

    const juce::String getApplicationName() override { return "Lowrig Editor"; }
    const juce::String getApplicationVersion() override { return "1.2.1.0"; }
    // JUCE's own lock is one file for every user of the machine; the program takes InstanceLock's.
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted(const juce::String&) override {}
    void systemRequestedQuit() override { quit(); }

    // Observation, GUI thread. Each may be null.
    Tolvane::IUSBHIDDevice* getDeviceInUse() const
    {
        return connections ? connections->getDeviceInUse() : nullptr;
    }
    Lowrig::LowrigEditorService* getService() const { return service.get(); }
    juce::PropertiesFile* getSettings() const { return settings.get(); }
    ZoomWindow* getWindow() const { return window.get(); }
    MainComponent* getMainComponent() const { return mainComponent; }
    UpdateCheck::UpdateChecker* getUpdateChecker() const { return updateChecker.get(); }

private:
    void timerCallback() override;

    // False, with the reason on standard error, when no display can be opened.
    static bool displayAvailable();
    // False when another editor of this user runs; it was asked to come to the front.
    bool becomeTheOnlyEditor();
    void bringWindowToFront();
    void createWindow();

    const std::unique_ptr<HidBackend> backend;
    const ApplicationOptions options;
    bool hidStarted = false;
    bool skinLoaded = false;
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<Lowrig::LowrigEditorService> service;
    // The device manager and the connection of the device in use.
    std::unique_ptr<Lowrig::DeviceConnectionPolicy> connections;
    std::unique_ptr<ZoomWindow> window;
    // Owned by the window.
    MainComponent* mainComponent = nullptr;
    std::unique_ptr<TerminationSignal> terminationSignal;
    std::unique_ptr<InstanceLock> instanceLock;
    std::unique_ptr<UpdateCheck::UpdateChecker> updateChecker;
};
