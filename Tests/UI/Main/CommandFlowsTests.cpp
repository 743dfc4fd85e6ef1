/*
 * Runs the main window's commands from menu click, key press or file drop through to a simulated
 * device, and checks the device, the files on disk, the dialogs requested and the alerts shown. A
 * test queues the answer to a file dialog before it opens the menu, then dispatches messages until
 * the outcome appears. Whole-device snapshots taken before and after a command show whether it
 * wrote exactly what it should or nothing. Alerts are answered automatically with their first
 * button and stay recorded for the checks.
 */
#include "BuiltInData/BuiltInData.h"
#include "Bundles/BackupArchive.h"
#include "Bundles/SafetyBackups.h"
#include "CabinetFileFixtures.h"
#include "CommandFlowsTestSupport.h"
#include "DeviceProtocol/TolvaneMessages.h"
#include "UI/Widgets/SimpleImageButton.h"
#include "Window/ShownWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include <cstring>
#include <fstream>

using Lowrig::LowrigEditorService;
using Tolvane::TolvaneData::ArchiveCabinet;
using Tolvane::TolvaneData::GlobalsMap;
using Tolvane::TolvaneData::LowrigArchive;
using State = LowrigEditorService::State;

namespace
{
// The device's whole state, as a restore would have to reproduce it.
struct DeviceState
{
    GlobalsMap globals;
    std::array<Simulation::CabinetSamples, 3> samples;
    std::array<std::string, 3> names;

    // The comparison has no tolerance: one changed sample, global or name makes two states differ,
    // and a NaN sample would make a state unequal even to itself.
    bool operator==(const DeviceState& other) const
    {
        return globals == other.globals && samples == other.samples && names == other.names;
    }
};

// Returns a copy, so a state taken before a command can be compared with the device after it.
DeviceState stateOf(const Simulation::SimulatedLowrigDevice& device)
{
    DeviceState state;
    state.globals = device.globals();
    for (unsigned slot = 0; slot < 3; ++slot)
    {
        state.samples[slot] = device.cabinetSamples(slot);
        state.names[slot] = device.cabinetName(slot);
    }
    return state;
}

// Brings a bundle into the same form as a device, so the two can be compared directly. The entry's
// slot is used as an index unchecked and must be 0 to 2. An archive without globals leaves that
// map empty, which does not equal the map of a device that has some.
DeviceState stateOf(const LowrigArchive& archive)
{
    DeviceState state;
    if (archive.globals)
        state.globals = *archive.globals;
    for (const auto& entry : archive.cabinets)
    {
        const auto slot = static_cast<size_t>(entry.slot);
        // The count comes from the device's slot size, so the archive's cabinet has to hold at
        // least that many samples.
        std::copy_n(entry.cabinet.samples.begin(), state.samples[slot].size(), state.samples[slot].begin());
        state.names[slot] = entry.cabinet.name;
    }
    return state;
}

// A bundle unlike the device's state: every global nudged, each cabinet a decaying ramp of its own.
LowrigArchive differentArchive(const Simulation::SimulatedLowrigDevice& device)
{
    LowrigArchive archive;
    archive.globals = std::make_unique<GlobalsMap>(device.globals());
    for (auto& [key, bits] : *archive.globals)
    {
        float value;
        // The map stores the bit pattern of a float. Copying the bytes reads it as a float without
        // breaking the aliasing rules, and the second copy below writes it back.
        std::memcpy(&value, &bits, sizeof(value));
        // Zero becomes 1 and anything else becomes 0, so no global keeps its value and a restore
        // that skipped one would be noticed.
        value = value == 0.0f ? 1.0f : 0.0f;
        std::memcpy(&bits, &value, sizeof(value));
    }
    for (int32_t slot = 0; slot < 3; ++slot)
    {
        ArchiveCabinet entry{slot, {}};
        // Slot 0 starts at 1/2 and slot 1 at 2/2, then 1/3 and 2/3, and so on; the ramp starts
        // again after 1024 samples. Because the scale differs by slot, samples written to the
        // wrong slot would show up in a comparison.
        for (size_t i = 0; i < entry.cabinet.samples.size(); ++i)
            entry.cabinet.samples[i] = static_cast<float>(slot + 1) / static_cast<float>(i % 1024 + 2);
        entry.cabinet.name = "Restored " + std::to_string(slot);
        archive.cabinets.push_back(entry);
    }
    return archive;
}

LowrigArchive readBundle(const juce::File& file)
{
    LowrigArchive archive;
    // EXPECT is used because ASSERT cannot return from a function that has a result. After a
    // failed read the test goes on with whatever the archive holds.
    EXPECT_TRUE(Lowrig::readBackupBundle(file, archive).ok) << file.getFullPathName();
    return archive;
}

juce::File testData(const char* relativePath)
{
    // LOWRIG_TEST_DATA has to be set to the absolute path of the test data folder before the tests
    // run.
    return juce::File(juce::String(std::getenv("LOWRIG_TEST_DATA"))).getChildFile(relativePath);
}

// Leaves out the start location, which depends on the settings and is checked separately where it
// matters.
bool sameRequest(const FileDialogRequest& request, FileDialogRequest::Mode mode, const char* title,
                 const char* patterns)
{
    return request.mode == mode && request.title == title && request.patterns == patterns;
}
} // namespace

TEST(FileMenu, OffersEachItemInItsStatesOnly)
{
    struct Case
    {
        State state;
        bool backupAndRestore;
        bool firmware;
    };
    // Backup and restore need an idle device. The firmware items are also offered when an update
    // is required or after an error, so a device in those states can still be given new firmware.
    for (const auto& c :
         {Case{State::NotConnected, false, false}, Case{State::Idle, true, true},
          Case{State::Refreshing, false, false}, Case{State::Restoring, false, false},
          Case{State::BackingUp, false, false}, Case{State::UpdatingFirmware, false, false},
          Case{State::AwaitingReconnect, false, false}, Case{State::FirmwareUpdateRequired, false, true},
          Case{State::ErrorState, false, true}})
    {
        // Adds the state's number to a failure message, as the checks below are the same for all
        // states.
        SCOPED_TRACE(static_cast<int>(c.state));
        EXPECT_EQ(MainComponent::fileMenuItemEnabled(MainComponent::BackupItem, c.state), c.backupAndRestore);
        EXPECT_EQ(MainComponent::fileMenuItemEnabled(MainComponent::RestoreItem, c.state),
                  c.backupAndRestore);
        EXPECT_EQ(MainComponent::fileMenuItemEnabled(MainComponent::UpdateFirmwareItem, c.state), c.firmware);
        EXPECT_EQ(MainComponent::fileMenuItemEnabled(MainComponent::UpdateFirmwareFromFileItem, c.state),
                  c.firmware);
        // Help and About need no device.
        EXPECT_TRUE(MainComponent::fileMenuItemEnabled(MainComponent::HelpItem, c.state));
        EXPECT_TRUE(MainComponent::fileMenuItemEnabled(MainComponent::AboutItem, c.state));
    }
}

TEST_F(CommandTest, ABackupWritesTheDeviceToTheChosenFileAndTheNextDialogStartsInItsFolder)
{
    createConnected();
    const auto target = temp.file("a/b/new.bbu");
    // Saving does not create missing folders, as the next test shows, so the target's folder is
    // made first.
    target.getParentDirectory().createDirectory();
    answerNextDialog(target);
    // The number is the count of down presses: 1 is Backup, 2 Restore, 3 the built-in firmware, 4
    // firmware from a file and 5 Help.
    chooseFromFileMenu(1);

    ASSERT_TRUE(dialogsOpened(1));
    EXPECT_TRUE(sameRequest(script->requests[0], FileDialogRequest::Save, "Save Backup Bundle", "*.bbu"));
    // No folder has been remembered in the fresh settings, so the dialog offers a default name in
    // the documents folder.
    EXPECT_EQ(script->requests[0].start,
              juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile("Backup.bbu"));
    // Waits for both: the file may exist before the service is idle again, and the next menu
    // choice needs Restore to be enabled.
    ASSERT_TRUE(
        dispatchUntil([&] { return target.existsAsFile() && rig.service().getState() == State::Idle; }));
    // The setting holds the path of the file itself; the next dialog starts in that file's parent
    // folder.
    EXPECT_EQ(settings.get().getValue("lastDirectory"), target.getFullPathName());
    EXPECT_TRUE(stateOf(readBundle(target)) == stateOf(rig.device));

    // An empty file chooses nothing. Only the request that the dialog was opened with matters
    // here.
    answerNextDialog({});
    chooseFromFileMenu(2);
    ASSERT_TRUE(dialogsOpened(2));
    EXPECT_TRUE(sameRequest(script->requests[1], FileDialogRequest::Open, "Restore Backup Bundle", "*.bbu"));
    EXPECT_EQ(script->requests[1].start, target.getParentDirectory());
}

TEST_F(CommandTest, ABackupThatCannotBeWrittenShowsAnAlertAndLeavesNoFile)
{
    createConnected();
    const auto target = temp.file("missing/new.bbu");
    answerNextDialog(target);
    chooseFromFileMenu(1);
    // Searches all the recorded alerts, so the wait ends whichever position the message has.
    const auto alertShown = [&]
    {
        return std::any_of(answers.alerts.begin(), answers.alerts.end(),
                           [](const auto& alert) { return alert.message == "Failed to save archive"; });
    };
    ASSERT_TRUE(dispatchUntil(alertShown));
    // The folder was missing before, so this shows that the failed save left neither a file nor a
    // new folder.
    EXPECT_FALSE(target.getParentDirectory().exists());
    EXPECT_EQ(rig.service().getState(), State::Idle);
}

TEST_F(CommandTest, ARestoreSavesTheDeviceFirstThenWritesTheBundle)
{
    createConnected();
    // Taken before the restore, to be compared with the safety backup at the end.
    const auto before = stateOf(rig.device);
    const auto bundle = temp.file("other.bbu");
    const auto archive = differentArchive(rig.device);
    ASSERT_TRUE(Lowrig::writeBackupBundle(archive, bundle).ok);

    answerNextDialog(bundle);
    chooseFromFileMenu(2);
    ASSERT_TRUE(dispatchUntil([&] { return stateOf(rig.device) == stateOf(archive); }));
    // The last write can reach the device before the service has finished, so the test also waits
    // for the idle state and for the overlay to disappear.
    ASSERT_TRUE(dispatchUntil(
        [&] { return rig.service().getState() == State::Idle && !child("overlay")->isVisible(); }));

    const auto backups = Lowrig::listSafetyBackups(backupsFolder());
    // An ASSERT, because the next line reads the first entry.
    ASSERT_EQ(backups.size(), 1);
    // The safety backup must hold the state from before the restore; one made too late would
    // contain the bundle's data.
    EXPECT_TRUE(stateOf(readBundle(backups[0])) == before);
    EXPECT_TRUE(answers.alerts.empty());
}

TEST_F(CommandTest, WhenTheSafetyBackupCannotBeSavedTheRestoreTouchesNothing)
{
    // A plain file where the folder would have to be.
    const auto blocked = temp.file("blocked");
    ASSERT_TRUE(blocked.replaceWithText("not a folder"));
    createConnectedWith(true, blocked.getChildFile("Backups"));
    const auto before = stateOf(rig.device);
    const auto bundle = temp.file("other.bbu");
    ASSERT_TRUE(Lowrig::writeBackupBundle(differentArchive(rig.device), bundle).ok);

    answerNextDialog(bundle);
    chooseFromFileMenu(2);
    ASSERT_TRUE(dispatchUntil([&] { return answers.alerts.size() == 1; }));
    EXPECT_EQ(answers.alerts[0].message, "Failed to save safety backup");
    // Waits until the service is idle before comparing, so that a restore still in progress could
    // not go unnoticed.
    ASSERT_TRUE(dispatchUntil([&] { return rig.service().getState() == State::Idle; }));
    EXPECT_TRUE(stateOf(rig.device) == before);
}

TEST_F(CommandTest, AFailedRestoreSaysWhatReachedTheDeviceAndPutsTheSafetyBackupBack)
{
    createConnected();
    const auto before = stateOf(rig.device);
    const auto bundle = temp.file("other.bbu");
    ASSERT_TRUE(Lowrig::writeBackupBundle(differentArchive(rig.device), bundle).ok);
    // Transfers: the globals, cabinet 0's samples and name, then cabinet 1's samples, refused.
    rig.device.injectFault(Tolvane::TRANSFER_START, Simulation::FaultAction::Nack, 4);

    answerNextDialog(bundle);
    chooseFromFileMenu(2);
    ASSERT_TRUE(dispatchUntil([&] { return answers.alerts.size() == 1; }));
    // Globals take one transfer and cabinet 0 takes two, so with the fourth refused exactly these
    // two parts are complete. Cabinet 1 must not be listed.
    EXPECT_TRUE(answers.alerts[0].message.contains("Written to the device: globals, cabinet 0."))
        << answers.alerts[0].message;
    // The recorded button is the one pressed automatically, so no further input is needed for the
    // device to be put back.
    EXPECT_EQ(answers.alerts[0].button, "Put It Back");
    // The alert's first button was pressed: the device gets its earlier state back.
    EXPECT_TRUE(dispatchUntil([&] { return stateOf(rig.device) == before; }));
    EXPECT_TRUE(dispatchUntil([&] { return rig.service().getState() == State::Idle; }));
}

TEST_F(CommandTest, RefusedFilesShowTheirAlertsAndSendNothing)
{
    struct Case
    {
        const char* name;
        const char* fileName;
        int fileMenuItem; // 0: the cabinet menu's "From File..."
        // Compared as a whole and not by its beginning, so any extra text in an alert fails the
        // case.
        const char* alert;
        // Plain text that suits none of the formats. The two firmware cases replace it, one with
        // an empty file and one with a file that lacks the firmware header.
        const char* contents = "this is not what the name says\n";
    };
    createConnected();
    const auto before = stateOf(rig.device);
    const Case cases[] = {
        {"bundle", "broken.bbu", 2, "Failed to load backup"},
        {"empty firmware", "empty.ldr", 4, "Failed to load firmware\nThe firmware image is empty", ""},
        {"firmware", "bad.ldr", 4,
         "Failed to load firmware\nIt is not a DSP firmware image: it does not begin with a "
         "firmware header",
         "garbage\n"},
        {"cabinet file", "broken.cab", 0, "Failed to load cabinet"},
        {"impulse", "broken.wav", 0, "Failed to import cabinet"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto file = temp.file(c.fileName);
        ASSERT_TRUE(file.replaceWithText(c.contents));
        // Alerts add up over the cases, so each case waits for exactly one more than there were
        // before it.
        const auto alertsBefore = answers.alerts.size();
        answerNextDialog(file);
        // Item 0 goes through slot 1's cabinet menu, where the first entry opens the file dialog.
        if (c.fileMenuItem > 0)
            chooseFromFileMenu(c.fileMenuItem);
        else
            chooseFromCabinetMenu(1, 1);
        ASSERT_TRUE(dispatchUntil([&] { return answers.alerts.size() == alertsBefore + 1; }));
        EXPECT_EQ(answers.alerts.back().message, c.alert);
        // The dialog has to be closed before the next case queues its answer and opens another.
        ASSERT_TRUE(dialogsClosed());
    }
    EXPECT_TRUE(stateOf(rig.device) == before);
    // A snapshot covers globals, samples and names only, so firmware messages have to be counted
    // separately.
    EXPECT_EQ(rig.device.receivedCount(Tolvane::FIRMWARE_START), 0u);
    EXPECT_EQ(rig.device.receivedCount(Tolvane::FIRMWARE_DATA), 0u);
    EXPECT_EQ(rig.service().getState(), State::Idle);
}

TEST_F(CommandTest, ACabinetFileHoldingNaNOrInfinityIsRefusedAndSendsNothing)
{
    createConnected();
    const auto before = stateOf(rig.device);
    const auto file = temp.file("not-a-number.cab");
    ASSERT_TRUE(writeCabinetFileAt(file, cabinetWithNonFiniteSamples()));
    answerNextDialog(file);
    chooseFromCabinetMenu(1, 1);
    ASSERT_TRUE(dispatchUntil([&] { return answers.alerts.size() == 1; }));
    EXPECT_EQ(answers.alerts[0].message, "Failed to load cabinet");
    ASSERT_TRUE(dialogsClosed());
    // The alert alone would not prove that nothing was sent, so the whole state is compared as
    // well.
    EXPECT_TRUE(stateOf(rig.device) == before);
}

TEST_F(CommandTest, ABundleHoldingNaNIsRefusedNamingItsCabinetAndNothingIsWritten)
{
    createConnected();
    const auto before = stateOf(rig.device);
    LowrigArchive archive = differentArchive(rig.device);
    ASSERT_FALSE(archive.cabinets.empty());
    // The name and the slot number both appear in the alert, which lets the user find the damaged
    // cabinet in the bundle.
    archive.cabinets[0].cabinet.name = "Broken";
    // A single bad sample is enough to have the bundle refused.
    archive.cabinets[0].cabinet.samples[3] = std::numeric_limits<float>::quiet_NaN();
    const auto bundle = temp.file("nan.bbu");
    // Writing the bundle accepts the NaN, so the refusal under test comes from the restore
    // command.
    ASSERT_TRUE(Lowrig::writeBackupBundle(archive, bundle).ok);

    answerNextDialog(bundle);
    chooseFromFileMenu(2);
    ASSERT_TRUE(dispatchUntil([&] { return answers.alerts.size() == 1; }));
    // The first entry is for slot 0, so the text begins with Cabinet 0 ("Broken"). Only the
    // beginning is compared.
    EXPECT_TRUE(answers.alerts[0].message.startsWith("Cabinet " + juce::String(archive.cabinets[0].slot) +
                                                     " (\"Broken\") of the backup holds samples that are not "
                                                     "finite numbers"))
        << answers.alerts[0].message;
    ASSERT_TRUE(dialogsClosed());
    // The globals and the other two cabinets are valid, yet they must not be written either: the
    // bundle is refused as a whole.
    EXPECT_TRUE(stateOf(rig.device) == before);
    EXPECT_EQ(rig.service().getState(), State::Idle);
}

TEST_F(CommandTest, TheBuiltInFirmwareIsRefusedForARealDevice)
{
    // The false withholds permission for the built-in image, as it would be with a real device.
    createConnected(false);
    chooseFromFileMenu(3);
    ASSERT_TRUE(dispatchUntil([&] { return answers.alerts.size() == 1; }));
    EXPECT_EQ(answers.alerts[0].message,
              "Failed to load firmware\nThe built-in firmware image is for the simulated device only");
    // The update must be refused before it starts, so the device has not restarted and the service
    // is idle.
    EXPECT_EQ(rig.device.restartCount(), 0);
    EXPECT_EQ(rig.service().getState(), State::Idle);
}

TEST_F(CommandTest, AFactoryCabinetGoesToTheSlotUnderItsMenuName)
{
    createConnected();
    const auto& factory = LowrigBuiltInData::factoryCabinets();
    // "8x10 SVT" is the sixth factory cabinet: "From File..." then five more.
    chooseFromCabinetMenu(2, 7);
    ASSERT_TRUE(dispatchUntil([&] { return widget<SimpleImageButton>("cabinet2").getText() == "8x10 SVT"; }));
    EXPECT_EQ(rig.device.cabinetName(2), "8x10 SVT");
    // Guards the count of 7 above. One press lands on "From File...", so the cabinet with index n
    // needs n + 2 presses, and index 5 needs 7. If the factory list changes its order, this check
    // names the cause.
    EXPECT_STREQ(factory[5].name, "8x10 SVT");
    // A factory cabinet is built in, so choosing it must not open a file dialog.
    EXPECT_TRUE(script->requests.empty());
}

TEST_F(CommandTest, ADroppedImpulseFileIsImportedIntoTheSlotUnderThePointer)
{
    createConnected();
    // ffmpeg's 160 frames of 16-bit stereo at 48 kHz; the device keeps the left channel unchanged.
    const auto source = testData("Audio/wav-s16-stereo-48000.wav");
    // The capital extension has to be accepted as well, and the name without it becomes the
    // cabinet's name.
    const auto file = temp.file("My Cab.WAV");
    ASSERT_TRUE(source.copyFileTo(file));
    std::ifstream referenceStream(
        testData("Audio/wav-s16-stereo-48000.wav.f64").getFullPathName().toStdString(), std::ios::binary);
    // 160 frames of two channels make 320 values, stored as raw doubles with left and right
    // alternating.
    std::vector<double> interleaved(320);
    referenceStream.read(reinterpret_cast<char*>(interleaved.data()), interleaved.size() * sizeof(double));
    // A read that comes up short sets the stream's fail state, so a truncated reference file stops
    // the test here.
    ASSERT_TRUE(referenceStream);

    auto& button = widget<SimpleImageButton>("cabinet1");
    ASSERT_TRUE(main->isInterestedInFileDrag({file.getFullPathName()}));
    const auto centre = button.getBounds().getCentre();
    main->fileDragEnter({file.getFullPathName()}, centre.x, centre.y);
    EXPECT_TRUE(button.isDropTarget()) << "the button under the file lights up";
    main->filesDropped({file.getFullPathName()}, centre.x, centre.y);
    // The highlight has to go with the drop itself, as no drag exit follows it here.
    EXPECT_FALSE(button.isDropTarget());
    // The preview opens first; its steps are all off, so what it sends is the file as it is.
    auto* preview = main->findChildWithID("importPreview");
    ASSERT_NE(preview, nullptr);
    // Return accepts the preview; until then the import waits for the user.
    ASSERT_TRUE(preview->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));

    ASSERT_TRUE(dispatchUntil([&] { return button.getText() == "My Cab"; }));
    EXPECT_EQ(rig.device.cabinetName(1), "My Cab");
    const auto samples = rig.device.cabinetSamples(1);
    // Sample i is the left value at 2 * i, so sample 159 comes from index 318. From sample 160 on,
    // the rest of the slot must be silence.
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_FLOAT_EQ(samples[i], i < 160 ? static_cast<float>(interleaved[2 * i]) : 0.0f) << i;
}

TEST_F(CommandTest, TheImportDialogOffersWavAiffAndCabinetFiles)
{
    createConnected();
    answerNextDialog({});
    chooseFromCabinetMenu(0, 1);
    ASSERT_TRUE(dialogsOpened(1));
    // The first dialog has to be gone before the second is opened from the other menu.
    ASSERT_TRUE(dialogsClosed());
    EXPECT_TRUE(sameRequest(script->requests[0], FileDialogRequest::Open, "Import Cabinet",
                            "*.wav;*.aif;*.aiff;*.cab"));
    answerNextDialog({});
    chooseFromFileMenu(4);
    ASSERT_TRUE(dialogsOpened(2));
    EXPECT_TRUE(sameRequest(script->requests[1], FileDialogRequest::Open, "Select Firmware", "*.ldr"));
    // Only the file name is checked, as the folder depends on the machine.
    EXPECT_EQ(script->requests[1].start.getFileName(), "DSP Firmware.ldr");
}

TEST_F(CommandTest, ClosingTheWindowDuringABackupEndsCleanly)
{
    createConnected();
    // Slower replies stretch the backup, so that the wait below can catch the service in the
    // middle of it.
    rig.device.setReplyLatencyMs(2);
    const auto target = temp.file("late.bbu");
    answerNextDialog(target);
    chooseFromFileMenu(1);
    ASSERT_TRUE(dispatchUntil([&] { return rig.service().getState() == State::BackingUp; }));
    // Destroys the window while the service is still working for it. Whatever the service calls
    // when it finishes must therefore not touch the window or its children.
    main.reset();
    // The backup goes on without the window; its file is still written.
    EXPECT_TRUE(
        dispatchUntil([&] { return rig.service().getState() == State::Idle && target.existsAsFile(); }));
}

TEST_F(CommandTest, KeyboardOpenedMenusStartOnTheFirstItemOrTheCabinetTheSlotHolds)
{
    createConnected();
    const auto& factory = LowrigBuiltInData::factoryCabinets();
    // "8x10 SVT" is the sixth factory cabinet: "From File..." then five more.
    chooseFromCabinetMenu(2, 7);
    ASSERT_TRUE(dispatchUntil([&] { return rig.device.cabinetName(2) == "8x10 SVT"; }));
    // Key presses need a window that is really on the screen, so from here on the test works
    // through this one.
    ShownWindow shown(main, 640);
    // The menu is to open on the cabinet that the slot holds, so the window has to know the new
    // name before the key is pressed.
    ASSERT_TRUE(
        dispatchUntil([&] { return shown.widget<SimpleImageButton>("cabinet2").getText() == "8x10 SVT"; }));

    // From the ticked "8x10 SVT", one up arrow is the fifth, "8x10 Boogie".
    juce::MessageManager::callAsync(
        []
        {
            auto* menu = juce::Component::getCurrentlyModalComponent();
            // A failure here leaves only the lambda. The test itself then fails at the wait for
            // the device's name below.
            ASSERT_NE(menu, nullptr);
            menu->keyPressed(juce::KeyPress(juce::KeyPress::upKey));
            menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        });
    // The lambda above was posted first because it runs when messages are dispatched, and by then
    // the menu that this key opens is the modal component.
    shown.press("cabinet2", juce::KeyPress(juce::KeyPress::returnKey));
    // Index 4 is the neighbour above index 5. Had the menu started on its first item, the up arrow
    // would have led elsewhere.
    ASSERT_TRUE(dispatchUntil([&] { return rig.device.cabinetName(2) == factory[4].name; }));

    // MENU from the keyboard: Return at once picks the first item offered, Backup.
    answerNextDialog({});
    // No down presses: Return alone has to pick the item that the menu starts on.
    chooseInOpenMenu(0);
    shown.press("menu", juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(dialogsOpened(1));
    EXPECT_TRUE(sameRequest(script->requests[0], FileDialogRequest::Save, "Save Backup Bundle", "*.bbu"));
    EXPECT_TRUE(dialogsClosed());
}

TEST_F(CommandTest, OnlyTheCabinetButtonUnderADraggedFileLightsUpAndOnlyUntilTheFileLeaves)
{
    createConnected();
    const juce::StringArray files{temp.file("cab.wav").getFullPathName()};
    auto& slot1 = widget<SimpleImageButton>("cabinet1");
    auto& slot2 = widget<SimpleImageButton>("cabinet2");
    main->fileDragEnter(files, slot1.getBounds().getCentreX(), slot1.getBounds().getCentreY());
    EXPECT_TRUE(slot1.isDropTarget());
    EXPECT_FALSE(slot2.isDropTarget());
    // A single move from one button to the next has to do both: clear the old highlight and set
    // the new one.
    main->fileDragMove(files, slot2.getBounds().getCentreX(), slot2.getBounds().getCentreY());
    EXPECT_FALSE(slot1.isDropTarget());
    EXPECT_TRUE(slot2.isDropTarget());
    main->fileDragMove(files, 320, 100);
    EXPECT_FALSE(slot2.isDropTarget()) << "over the signal chain";
    // Goes back onto the button first, so that the exit on the next line has a highlight to clear.
    main->fileDragMove(files, slot2.getBounds().getCentreX(), slot2.getBounds().getCentreY());
    main->fileDragExit(files);
    EXPECT_FALSE(slot2.isDropTarget());
}

TEST_F(CommandTest, ARefusedDropSaysWhyAndSendsNothing)
{
    createConnected();
    const auto wav = temp.file("cab.wav").getFullPathName();
    const auto& button = widget<SimpleImageButton>("cabinet0");
    const auto onButton = button.getBounds().getCentre();
    struct Case
    {
        juce::StringArray files;
        juce::Point<int> at;
        const char* message;
    };
    // One case for each reason to refuse: a file type that cannot be imported, more than one file,
    // and a drop beside the buttons.
    const Case cases[] = {
        {{temp.file("notes.txt").getFullPathName()},
         onButton,
         "notes.txt cannot be imported into a cabinet slot: only WAV, AIFF and .cab files can"},
        {{wav, temp.file("other.wav").getFullPathName()},
         onButton,
         "Drop one file at a time onto a cabinet button"},
        {{wav},
         {320, 100},
         "Drop the file onto one of the three cabinet buttons to import it into that slot"},
    };
    for (const auto& c : cases)
    {
        // The window shows interest even in files it will refuse; otherwise the drop would not
        // arrive and the user would not learn the reason.
        ASSERT_TRUE(main->isInterestedInFileDrag(c.files));
        // The drops follow one another without waiting, so their alerts have to queue up.
        main->filesDropped(c.files, c.at.x, c.at.y);
    }
    // Also waits until nothing is modal, because an alert that is still open would block the click
    // on the menu below.
    ASSERT_TRUE(dispatchUntil(
        [&]
        {
            return answers.alerts.size() == std::size(cases) &&
                   juce::Component::getCurrentlyModalComponent() == nullptr;
        }));
    // Behind the Help panel the buttons neither light up nor take the file.
    chooseInOpenMenu(5);
    // The five presses set above pick Help, whose panel then covers the cabinet buttons.
    click(*child("menu"));
    ASSERT_TRUE(dispatchUntil([&] { return child("infoPanel")->isVisible(); }));
    main->fileDragEnter({wav}, onButton.x, onButton.y);
    EXPECT_FALSE(button.isDropTarget());
    // The same file on the same button would be accepted without the panel, so the alert below is
    // due to the panel alone.
    main->filesDropped({wav}, onButton.x, onButton.y);

    ASSERT_TRUE(dispatchUntil([&] { return answers.alerts.size() == std::size(cases) + 1; }));
    // The alerts must appear in the order of the drops, so each is compared with the case of the
    // same index.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(answers.alerts[i].message, cases[i].message);
    EXPECT_EQ(answers.alerts.back().message,
              "Close the panel in front before dropping a file onto a cabinet button");
    // No parameter arrived and slot 0 still has its factory name, so none of the four drops had
    // any effect on the device.
    EXPECT_TRUE(rig.device.receivedParameters().empty());
    EXPECT_EQ(rig.device.cabinetName(0), Simulation::factoryCabinetNames()[0]);
}
