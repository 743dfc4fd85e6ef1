// The main component's menus: the file menu behind the MENU button, the menu of each cabinet
// button, and the cabinet files dropped onto those buttons. GUI thread.

#include "UI/Main/MainComponent.h"

#include "Bundles/JuceText.h"
#include "Commands/CabinetSource.h"
#include "UI/Overlay/InfoPanel.h"
#include "UI/Widgets/SimpleImageButton.h"
#include "UI/Widgets/SimpleTextButton.h"

using State = Lowrig::LowrigEditorService::State;

namespace
{
// After "From File..." (1) and the factory cabinets (2 on).
constexpr int saveCabinetItem = 100;

// Below the button that opened it, as the selectors' menus.
juce::PopupMenu::Options below(juce::Component* button)
{
    return juce::PopupMenu::Options().withTargetComponent(button).withPreferredPopupDirection(
        juce::PopupMenu::Options::PopupDirection::downwards);
}
} // namespace

bool MainComponent::fileMenuItemEnabled(int item, State state)
{
    switch (item)
    {
    case BackupItem:
    case RestoreItem:
        return state == State::Idle;
    case UpdateFirmwareItem:
    case UpdateFirmwareFromFileItem:
        return state == State::Idle || state == State::FirmwareUpdateRequired || state == State::ErrorState;
    case HelpItem:
    case AboutItem:
        return true;
    default:
        return false;
    }
}

void MainComponent::showFileMenu()
{
    // The system's file dialog leaves the window usable; one command at a time.
    if (flows->isDialogOpen())
        return;
    const auto state = service->getState();
    juce::PopupMenu menu;
    int firstEnabled = 0;
    for (const auto& [item, text] : {std::pair<int, const char*>{BackupItem, "Backup"},
                                     {RestoreItem, "Restore"},
                                     {UpdateFirmwareItem, "Update Firmware"},
                                     {UpdateFirmwareFromFileItem, "Update Firmware from File"}})
    {
        const auto enabled = fileMenuItemEnabled(item, state);
        menu.addItem(item, text, enabled);
        if (enabled && firstEnabled == 0)
            firstEnabled = item;
    }
    menu.addItem(HelpItem, "Help");
    menu.addItem(AboutItem, "About");
    if (firstEnabled == 0)
        firstEnabled = HelpItem;
    auto options = below(menuButton);
    if (menuButton->isKeyboardClick())
        options = options.withInitiallySelectedItem(firstEnabled);
    menu.showMenuAsync(options,
                       [alive = juce::Component::SafePointer<MainComponent>(this)](int item)
                       {
                           if (alive != nullptr)
                               alive->runFileMenuItem(item);
                       });
}

void MainComponent::runFileMenuItem(int item)
{
    // The state may have changed while the menu was open.
    if (!fileMenuItemEnabled(item, service->getState()) || flows->isDialogOpen())
        return;
    switch (item)
    {
    case HelpItem:
        showHelp();
        break;
    case AboutItem:
        showAbout();
        break;
    case BackupItem:
        flows->chooseBackupTarget();
        break;
    case RestoreItem:
        flows->chooseBundleToRestore();
        break;
    case UpdateFirmwareItem:
        flows->updateFirmwareFromBuiltInImage();
        break;
    case UpdateFirmwareFromFileItem:
        flows->chooseFirmwareFile();
        break;
    default:
        break;
    }
}

void MainComponent::showCabinetMenu(unsigned slot)
{
    if (flows->isDialogOpen() || importPreview != nullptr)
        return;
    auto* button = &controls->cabinetButton(slot);
    juce::PopupMenu menu;
    menu.addItem(1, "From File...");
    // The factory cabinet the slot holds, by its name, is ticked; from the keyboard the arrows
    // move on from it (from "From File..." when the slot holds another).
    int held = 1;
    const auto factory = Commands::CabinetSource::factoryCabinetNames();
    for (size_t i = 0; i < factory.size(); ++i)
    {
        const auto name = Lowrig::juceText(factory[i], "Factory cabinet name");
        const auto ticked = button->getText() == name;
        menu.addItem(static_cast<int>(i) + 2, name, true, ticked);
        if (ticked)
            held = static_cast<int>(i) + 2;
    }
    menu.addItem(saveCabinetItem, "Save to File...", service->getState() == State::Idle);
    auto options = below(button).withMinimumWidth(button->getWidth());
    if (button->isKeyboardClick())
        options = options.withInitiallySelectedItem(held);
    menu.showMenuAsync(options,
                       [alive = juce::Component::SafePointer<MainComponent>(this), slot](int item)
                       {
                           if (alive == nullptr || item <= 0 || alive->flows->isDialogOpen())
                               return;
                           if (item == 1)
                               alive->flows->chooseCabinetFile(slot);
                           else if (item == saveCabinetItem)
                               alive->flows->chooseCabinetSaveTarget(slot);
                           else
                               alive->flows->sendFactoryCabinet(slot, static_cast<size_t>(item - 2));
                       });
}

bool MainComponent::isInterestedInFileDrag(const juce::StringArray& files)
{
    // Every drop is taken, so that one that cannot be imported is told why.
    return !files.isEmpty();
}

void MainComponent::showDropTarget(int slot)
{
    for (unsigned each = 0; each < Tolvane::TolvaneData::cabinetSlotCount; ++each)
        controls->cabinetButton(each).setDropTarget(static_cast<int>(each) == slot);
}

void MainComponent::fileDragEnter(const juce::StringArray& files, int x, int y)
{
    fileDragMove(files, x, y);
}

void MainComponent::fileDragMove(const juce::StringArray&, int x, int y)
{
    // The overlay covers the buttons unless the device is idle; the Help and About panel, while open.
    const auto reachable = service->getState() == State::Idle && !infoPanel->isVisible();
    showDropTarget(reachable ? controls->cabinetSlotAt({x, y}) : -1);
}

void MainComponent::fileDragExit(const juce::StringArray&)
{
    showDropTarget(-1);
}

void MainComponent::filesDropped(const juce::StringArray& files, int x, int y)
{
    showDropTarget(-1);
    const int slot = controls->cabinetSlotAt({x, y});
    if (files.size() != 1)
        setError("Drop one file at a time onto a cabinet button");
    else if (slot < 0)
        setError("Drop the file onto one of the three cabinet buttons to import it into that slot");
    else if (!juce::File::isAbsolutePath(files[0]) ||
             !Commands::CabinetSource::isImportable(juce::File(files[0])))
        setError("%s cannot be imported into a cabinet slot: only WAV, AIFF and .cab files can",
                 juce::File::createFileWithoutCheckingPath(files[0]).getFileName().toRawUTF8());
    else if (service->getState() != State::Idle)
        setError("A cabinet can be imported only while the device is connected and idle");
    else if (importPreview != nullptr)
        setError("Send or cancel the import that is open before dropping another file");
    else if (infoPanel->isVisible())
        setError("Close the panel in front before dropping a file onto a cabinet button");
    else
        flows->importCabinetFile(static_cast<unsigned>(slot), juce::File(files[0]));
}
