#pragma once

#include "QueuedFileDialogs.h"
#include "SimulatedEditorRig.h"
#include "TempFolder.h"
#include "Window/WindowTestSupport.h"

#include <deque>
#include <memory>
#include <vector>

// The main component with its settings in a temporary folder, safety backups in its "Backups"
// folder and dialogs answered by the test, over the simulated device.
class CommandTest : public MainComponentTest
{
protected:
    explicit CommandTest(Simulation::SimulatedLowrigConfig deviceConfig = {})
        : MainComponentTest(deviceConfig)
    {
    }
    // The window goes before the settings, the alerts' look and the dialogs' script.
    ~CommandTest() override { main.reset(); }

    void createWith(bool builtInFirmwareAllowed, const juce::File& backups)
    {
        CommandOptions options;
        options.dialogs = std::make_unique<QueuedFileDialogs>(script);
        options.builtInFirmwareAllowed = builtInFirmwareAllowed;
        options.backupsFolder = backups;
        main = std::make_unique<MainComponent>(&settings.get(), &rig.service(), std::move(options));
    }
    void createConnected(bool builtInFirmwareAllowed = true)
    {
        createConnectedWith(builtInFirmwareAllowed, backupsFolder());
    }
    void createConnectedWith(bool builtInFirmwareAllowed, const juce::File& backups)
    {
        createWith(builtInFirmwareAllowed, backups);
        connectAndAwaitTheWindow();
    }

    juce::File backupsFolder() const { return temp.file("Backups"); }

    // Opens the MENU and picks the item reached with downs presses of the down arrow.
    void chooseFromFileMenu(int downs)
    {
        chooseInOpenMenu(downs);
        click(*child("menu"));
    }
    void chooseFromCabinetMenu(unsigned slot, int downs)
    {
        chooseInOpenMenu(downs);
        click(*child("cabinet" + juce::String(slot)));
    }
    void answerNextDialog(const juce::File& file) { script->answers.push_back(file); }
    bool dialogsOpened(size_t count)
    {
        return dispatchUntil([&] { return script->requests.size() >= count; });
    }
    bool dialogsClosed()
    {
        return dispatchUntil([&] { return !script->open; });
    }

    TempFolder temp;
    TemporarySettings settings;
    AnsweringLookAndFeel answers;
    std::shared_ptr<QueuedFileDialogs::Script> script = std::make_shared<QueuedFileDialogs::Script>();
};
