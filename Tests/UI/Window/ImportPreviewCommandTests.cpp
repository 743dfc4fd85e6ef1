// The window's import preview and "Save to File..." over the simulated device.

#include "CabinetImport/ImpulseFitting.h"
#include "ImpulseFixtures.h"
#include "Main/CommandFlowsTestSupport.h"
#include "UI/Preview/FittingChoices.h"
#include "UI/Preview/ImportPreviewPanel.h"
#include "UI/Widgets/SimpleImageButton.h"

#include <gtest/gtest.h>

using namespace Tolvane;
using namespace FittingFixtures;
using State = Lowrig::LowrigEditorService::State;

namespace
{
class ImportPreviewCommandTest : public CommandTest
{
protected:
    ImportPreviewPanel* preview()
    {
        // The cast passes a null on, so this is null while no panel is open. The tests rely on
        // that to see the panel close.
        return dynamic_cast<ImportPreviewPanel*>(main->findChildWithID("importPreview"));
    }

    // Needs an open panel, since preview() is used unchecked. A child with this title that is not
    // a toggle makes the reference cast throw std::bad_cast.
    juce::ToggleButton& toggle(const juce::String& title)
    {
        for (auto* child : preview()->getChildren())
            if (child->getTitle() == title)
                return dynamic_cast<juce::ToggleButton&>(*child);
        throw std::runtime_error("no toggle");
    }

    // Drops fixture onto the cabinet button of slot.
    void drop(const std::string& fixture, unsigned slot)
    {
        auto& button = widget<SimpleImageButton>("cabinet" + juce::String(slot));
        // The centre is taken from bounds relative to the button's parent but used as a position
        // in the main component, so the cabinet buttons have to be its direct children.
        main->filesDropped({juce::String(fittingPath(fixture))}, button.getBounds().getCentreX(),
                           button.getBounds().getCentreY());
    }
};
} // namespace

TEST_F(ImportPreviewCommandTest, FromTheMenuThePreviewSendsWhatItShowsAndRemembersTheSteps)
{
    createConnected();
    // The answer has to be ready before the menu choice that opens the dialog.
    answerNextDialog(juce::File(fittingPath("impulse-5ms-48000.wav")));
    chooseFromCabinetMenu(2, 1);
    ASSERT_TRUE(dispatchUntil([&] { return preview() != nullptr && preview()->isVisible(); }));
    // The synchronous notification lets the panel take in the change before Return is pressed.
    toggle("Trim the silence before the onset").setToggleState(true, juce::sendNotificationSync);
    ASSERT_TRUE(preview()->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));

    ASSERT_TRUE(dispatchUntil([&] { return rig.device.cabinetName(2) == "impulse-5ms-48000"; }));
    const auto samples = rig.device.cabinetSamples(2);
    // Five milliseconds at 48000 Hz are 240 samples. With the silence trimmed the peak sits at 12,
    // and 240 holds nothing.
    EXPECT_EQ(samples[12], 0.8f);
    EXPECT_EQ(samples[240], 0.0f);
    EXPECT_TRUE(dispatchUntil([&] { return preview() == nullptr; }));
    // Read from the settings, as the panel that held the choice is gone by now.
    EXPECT_TRUE(loadFittingChoices(&settings.get()).trim);
}

TEST_F(ImportPreviewCommandTest, CancelSendsNothing)
{
    createConnected();
    const auto samplesBefore = rig.device.cabinetSamples(0);
    const auto nameBefore = rig.device.cabinetName(0);
    drop("lowpass-48000.wav", 0);
    // Unlike the way through the menu and its dialog, a drop opens the preview before the call
    // returns, so there is nothing to wait for.
    ASSERT_NE(preview(), nullptr);
    ASSERT_TRUE(preview()->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    ASSERT_TRUE(dispatchUntil([&] { return preview() == nullptr; }));
    // A later send to another slot arrives; had the preview sent anything, it would have come first.
    chooseFromCabinetMenu(1, 7);
    ASSERT_TRUE(dispatchUntil([&] { return widget<SimpleImageButton>("cabinet1").getText() == "8x10 SVT"; }));
    EXPECT_EQ(rig.device.cabinetName(1), "8x10 SVT");
    EXPECT_EQ(rig.device.cabinetName(0), nameBefore);
    EXPECT_TRUE(rig.device.cabinetSamples(0) == samplesBefore);
}

TEST_F(ImportPreviewCommandTest, SaveToFileWritesTheSlotAsCabinetWavOrAiff)
{
    createConnected();
    chooseFromCabinetMenu(1, 6);
    ASSERT_TRUE(
        dispatchUntil([&] { return widget<SimpleImageButton>("cabinet1").getText() == "8x10 Boogie"; }));
    // What the device holds is the reference that both saved files are compared with.
    const auto played = rig.device.cabinetSamples(1);
    for (const char* name : {"saved.wav", "saved.aiff"})
    {
        SCOPED_TRACE(name);
        const auto target = temp.file(name);
        // Only the extension differs between the two rounds, so it is what selects WAV or AIFF.
        answerNextDialog(target);
        chooseFromCabinetMenu(1, 8);
        ASSERT_TRUE(dialogsOpened(1));
        ASSERT_TRUE(dispatchUntil([&] { return target.existsAsFile(); }));
        // The file may exist before it is complete, so the service has to be idle again before the
        // file is read.
        ASSERT_TRUE(dispatchUntil([&] { return rig.service().getState() == State::Idle; }));
        // soxi ends its output with a newline. The sox tools have to be installed for this test.
        EXPECT_EQ(shellOutput("soxi -r '" + target.getFullPathName().toStdString() + "'"), "48000\n");
        const auto samples = soxSamples(target.getFullPathName().toStdString());
        ASSERT_EQ(samples.size(), 1024u);
        // The tolerance is below one step of 24-bit audio, 2^-23 or about 1.2e-7.
        for (size_t i = 0; i < samples.size(); ++i)
            ASSERT_NEAR(samples[i], played[i], 1e-7) << i;
    }
    EXPECT_TRUE(script->requests[0].mode == FileDialogRequest::Save);
    EXPECT_EQ(script->requests[0].title, "Save Cabinet");
    EXPECT_EQ(script->requests[0].patterns, "*.cab;*.wav;*.aif;*.aiff");
    // The proposed name comes from the slot's cabinet and ends in .cab, although the answer given
    // was a .wav file.
    EXPECT_EQ(script->requests[0].start.getFileName(), "8x10 Boogie.cab");
}

TEST_F(ImportPreviewCommandTest, TheSlotsCurrentCabinetComesFromTheDeviceAsTheReference)
{
    createConnected();
    drop("lowpass-48000.wav", 2);
    ASSERT_NE(preview(), nullptr);
    juce::ComboBox* reference = nullptr;
    for (auto* child : preview()->getChildren())
        if (child->getTitle() == "Reference")
            reference = dynamic_cast<juce::ComboBox*>(child);
    ASSERT_NE(reference, nullptr);
    // Slots are counted from 0 in the code and from 1 on screen, so slot 2 reads as 3. It is the
    // last entry in the list.
    EXPECT_EQ(reference->getItemText(reference->getNumItems() - 1), "Slot 3 now");
    reference->setSelectedItemIndex(reference->getNumItems() - 1, juce::sendNotificationSync);
    // The slot's cabinet has to be fetched from the device first, so the reference is there only
    // after some turns of the message loop.
    ASSERT_TRUE(dispatchUntil([&] { return preview()->hasSlotReference(); }));
    ASSERT_TRUE(dispatchUntil([&] { return rig.service().getState() == State::Idle; }));
    // Still nothing sent: the slot keeps its cabinet until Send.
    EXPECT_NE(rig.device.cabinetName(2), "lowpass-48000");
}
