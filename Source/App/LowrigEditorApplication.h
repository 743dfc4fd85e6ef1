#pragma once

#include "App/InstanceLock.h"
#include "App/TerminationSignal.h"
#include "DeviceBackend/HIDBackend.h"
#include "EditorService/LowrigEditorService.h"
#include "Launch/DeviceStack.h"
#include "Launch/LaunchOptions.h"
#include "UI/Main/FileDialogs.h"
#include "UI/Main/MainComponent.h"
#include "UI/Window/ZoomWindow.h"
#include "UpdateCheck/UpdateChecker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// What the shipped editor uses; tests shorten the waits.
struct ApplicationOptions
{
    Lowrig::DeviceTimings timings;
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
    // Built by the program's main from what the environment said, or by a test; backend and dialogs
    // are what the device stack and the window use.
    LowrigEditorApplication(Lowrig::LaunchOptions launch, std::unique_ptr<Lowrig::IHIDBackend> backend,
                            std::unique_ptr<IFileDialogs> dialogs, ApplicationOptions options);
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
        const auto* connections = devices ? devices->getConnections() : nullptr;
        return connections ? connections->getDeviceInUse() : nullptr;
    }
    Lowrig::LowrigEditorService* getService() const { return devices ? devices->getService() : nullptr; }
    juce::PropertiesFile* getSettings() const { return settings.get(); }
    ZoomWindow* getWindow() const { return window.get(); }
    MainComponent* getMainComponent() const { return mainComponent; }
    UpdateCheck::UpdateChecker* getUpdateChecker() const { return updateChecker.get(); }

private:
    void timerCallback() override;

    // False, with the reason on standard error, when no display can be opened.
    bool displayAvailable() const;
    // False when another editor of this user runs; it was asked to come to the front.
    bool becomeTheOnlyEditor();
    void bringWindowToFront();
    void createWindow();

    const Lowrig::LaunchOptions launch;
    // Until initialise gives them to the device stack and the window.
    std::unique_ptr<Lowrig::IHIDBackend> backend;
    std::unique_ptr<IFileDialogs> dialogs;
    const ApplicationOptions options;
    bool skinLoaded = false;
    std::unique_ptr<juce::PropertiesFile> settings;
    // Why the settings start from the defaults, for the window's first alert; usually empty.
    std::string settingsNotice;
    // The HID backend, the service, the device manager and the connection of the device in use.
    std::unique_ptr<Lowrig::DeviceStack> devices;
    std::unique_ptr<ZoomWindow> window;
    // Owned by the window.
    MainComponent* mainComponent = nullptr;
    std::unique_ptr<TerminationSignal> terminationSignal;
    std::unique_ptr<InstanceLock> instanceLock;
    std::unique_ptr<UpdateCheck::UpdateChecker> updateChecker;
};
