/*
 * Runs the import preview panel on fixture impulse files, without a window, by setting its
 * controls and calling its key and click handlers directly. A test opens a file, changes fitting
 * steps, reads the panel's analysis and then sends or cancels; the fixture's callbacks record what
 * comes out. What is sent is compared with the import function's own result for the same file and
 * steps. The last test covers the storing of the chosen steps in a settings file.
 */
#include "CabinetImport/ImpulseFitting.h"
#include "ImpulseFixtures.h"
#include "UI/Preview/FittingChoices.h"
#include "UI/Preview/ImportPreviewPanel.h"
#include "UI/Widgets/SkinColours.h"
#include "UI/Widgets/SkinLookAndFeel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace Tolvane;
using namespace FittingFixtures;

namespace
{

class ImportPreviewTest : public ::testing::Test
{
protected:
    // Every test calls this first, since the panel does not exist before. The slot counts from
    // zero, and the steps are the choices the panel starts with.
    void open(const std::string& fixture, unsigned slot = 1, const FittingSteps& steps = {})
    {
        ImpulseSource source;
        ASSERT_TRUE(readImpulseSource(fittingPath(fixture).c_str(), source).ok);
        panel = std::make_unique<ImportPreviewPanel>(std::move(source), "Fixture", slot, steps);
        panel->setLookAndFeel(&look);
        panel->setBounds(0, 0, 624, 388);
        // Sending and cancelling both record the steps, so sentSteps alone does not tell them
        // apart; sent and cancelled do.
        panel->onSend = [this](const TolvaneData::Cabinet& cabinet, const FittingSteps& used)
        {
            sent = cabinet;
            sentSteps = used;
        };
        panel->onCancel = [this](const FittingSteps& used)
        {
            cancelled = true;
            sentSteps = used;
        };
    }
    ~ImportPreviewTest() override
    {
        // The panel is null if open() was not called or could not read its file. Otherwise it must
        // let go of the look and feel before that is destroyed.
        if (panel != nullptr)
            panel->setLookAndFeel(nullptr);
    }

    // Finds a direct child by its title and type; one with the right title but another type is
    // passed over. As a reference cannot be empty, a missing child throws, which ends the test.
    template <typename T>
    T& child(const juce::String& title)
    {
        for (auto* component : panel->getChildren())
            if (component->getTitle() == title)
                if (auto* typed = dynamic_cast<T*>(component))
                    return *typed;
        ADD_FAILURE() << "no " << title;
        throw std::runtime_error("missing child");
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    SkinLookAndFeel look;
    std::unique_ptr<ImportPreviewPanel> panel;
    std::optional<TolvaneData::Cabinet> sent;
    std::optional<FittingSteps> sentSteps;
    bool cancelled = false;
};

// The reference result: imports the file straight from disk with the given steps, without a panel.
std::array<float, TolvaneData::cabinetSampleCount> imported(const std::string& fixture,
                                                            const FittingSteps& steps)
{
    std::array<float, TolvaneData::cabinetSampleCount> samples{};
    EXPECT_TRUE(importCabinet(fittingPath(fixture).c_str(), steps, samples).ok);
    return samples;
}

} // namespace

TEST_F(ImportPreviewTest, NamesTheSlotFromOneAndEveryControlForTheKeyboard)
{
    // Slot 1 is the second slot, so the button has to say 2.
    open("stereo-48000.wav", 1);
    auto& send = child<juce::TextButton>("Send to Slot 2");
    EXPECT_EQ(send.getButtonText(), "Send to Slot 2");
    EXPECT_EQ(child<juce::TextButton>("Cancel").getButtonText(), "Cancel");
    EXPECT_EQ(panel->getTitle(), "Import preview");
    std::vector<int> orders;
    for (auto* component : panel->getChildren())
    {
        // A disabled control (the fade length while the fade is off) wants no focus until enabled.
        if (component->getExplicitFocusOrder() == 0)
            continue;
        EXPECT_EQ(component->getWantsKeyboardFocus(), component->isEnabled()) << component->getTitle();
        EXPECT_TRUE(component->getTitle().isNotEmpty()) << component->getName();
        EXPECT_FALSE(component->getMouseClickGrabsKeyboardFocus()) << component->getTitle();
        orders.push_back(component->getExplicitFocusOrder());
    }
    // Children come in the order they were added, not in focus order. Sorted, they must be exactly
    // 1 to 9, so a gap or a number used twice fails.
    std::sort(orders.begin(), orders.end());
    EXPECT_EQ(orders, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(child<juce::ComboBox>("Channel").isEnabled()) << "a stereo file";
}

TEST_F(ImportPreviewTest, EachStepChangesTheFiguresAtOnceAndSendGivesTheToolsImport)
{
    open("impulse-5ms-48000.wav");
    EXPECT_EQ(panel->getAnalysis().trimmedMilliseconds, 0.0);
    EXPECT_FALSE(child<juce::ComboBox>("Channel").isEnabled()) << "a mono file";
    // The synchronous notification runs the panel's handler before the call returns, so the
    // analysis can be read on the next line without a message loop.
    child<juce::ToggleButton>("Trim the silence before the onset")
        .setToggleState(true, juce::sendNotificationSync);
    // The impulse sits 5 ms in, at sample 240 of a 48 kHz file. Trimming leaves 12 samples ahead
    // of it, so 228 samples go, which is 4.75 ms.
    EXPECT_DOUBLE_EQ(panel->getAnalysis().trimmedMilliseconds, (240 - 12) / 48.0);
    child<juce::ToggleButton>("Fade out the end").setToggleState(true, juce::sendNotificationSync);
    child<juce::Slider>("Fade length").setValue(10.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ(panel->getAnalysis().fadedMilliseconds, 10.0);
    child<juce::ToggleButton>("Match the factory cabinets' level")
        .setToggleState(true, juce::sendNotificationSync);
    EXPECT_NEAR(panel->getAnalysis().levelAgainstFactoryDb, 0.0, 0.001);

    EXPECT_TRUE(panel->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->name, "Fixture");
    // Repeats the choices made in the controls above; the others keep their defaults. The samples
    // are compared exactly, so the panel and the import function must calculate alike.
    FittingSteps expected;
    expected.trim = true;
    expected.fade = true;
    expected.fadeMilliseconds = 10.0;
    expected.matchLevel = true;
    EXPECT_EQ(sent->samples, imported("impulse-5ms-48000.wav", expected));
    EXPECT_FALSE(cancelled);
}

TEST_F(ImportPreviewTest, EscapeCancelsAndSendsNothing)
{
    // A step switched on before opening must show in its control and come back on cancel, even
    // though nothing is sent.
    FittingSteps steps;
    steps.minimumPhase = true;
    open("lowpass-96000.wav", 0, steps);
    EXPECT_TRUE(child<juce::ToggleButton>("Minimum phase").getToggleState());
    EXPECT_TRUE(panel->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(sent.has_value());
    ASSERT_TRUE(sentSteps.has_value());
    EXPECT_TRUE(sentSteps->minimumPhase);
}

TEST_F(ImportPreviewTest, TheChannelListChoosesWhatTheDevicePlays)
{
    open("stereo-48000.wav");
    child<juce::ComboBox>("Channel").setSelectedId(3, juce::sendNotificationSync);
    // Calls the handler itself, since there is no window to click in. The title says 2 because
    // open() uses slot 1 unless told otherwise.
    child<juce::TextButton>("Send to Slot 2").onClick();
    ASSERT_TRUE(sent.has_value());
    // Both values are exact in binary floating point, so they can be compared without a tolerance.
    EXPECT_EQ(sent->samples[0], 0.25f);
    EXPECT_EQ(sent->samples[100], -0.125f);
}

TEST_F(ImportPreviewTest, PaintsTheDeviceCurveInTheAccentColourAtEveryScale)
{
    open("lowpass-48000.wav");
    for (float scale : {1.0f, 2.0f})
    {
        const auto image = panel->createComponentSnapshot(panel->getLocalBounds(), true, scale);
        EXPECT_EQ(image.getWidth(), juce::roundToInt(624 * scale));
        int accentPixels = 0;
        // Counts only pixels of exactly the accent colour, so blended edges of the curve are left
        // out. The minimum grows with the scale, from 100 to 200, because a curve twice as wide
        // covers at least twice as many pixels.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                accentPixels += image.getPixelAt(x, y) == juce::Colour(SkinColours::accent) ? 1 : 0;
        EXPECT_GT(accentPixels, 100 * scale) << scale;
        // Images are written for viewing only when this variable names a folder; the checks do not
        // depend on it.
        if (const char* folder = std::getenv("LOWRIG_PREVIEW_SNAPSHOTS"))
        {
            juce::File file = juce::File(folder).getChildFile("preview-" + juce::String(scale, 0) + "x.png");
            juce::FileOutputStream out(file);
            // JUCE opens an existing file at its end, so without these two calls a new image would
            // be appended to the old one.
            out.setPosition(0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream(image, out);
        }
    }
}

TEST(FittingChoices, AreKeptInTheSettingsAndHandEditedValuesFallBack)
{
    // Declared before the settings, so it outlives them: they may still write on destruction, and
    // only then is the file deleted.
    juce::TemporaryFile file(".settings");
    juce::PropertiesFile settings(file.getFile(), {});
    EXPECT_FALSE(changesTheImport(loadFittingChoices(&settings))) << "every step off by default";
    // Each value differs from its default, so a choice that was not saved or not loaded would
    // show.
    FittingSteps steps;
    steps.trim = true;
    steps.fade = true;
    steps.fadeMilliseconds = 7.5;
    steps.minimumPhase = true;
    steps.matchLevel = true;
    steps.channel = ImpulseChannel::Mid;
    saveFittingChoices(&settings, steps);
    const FittingSteps loaded = loadFittingChoices(&settings);
    EXPECT_TRUE(loaded.trim && loaded.fade && loaded.minimumPhase && loaded.matchLevel);
    EXPECT_EQ(loaded.fadeMilliseconds, 7.5);
    EXPECT_EQ(loaded.channel, ImpulseChannel::Mid);

    // The first value is a number but far out of range, the second names no channel. Each falls
    // back to its own default when loaded.
    settings.setValue("importFadeMilliseconds", "1e9");
    settings.setValue("importChannel", "sideways");
    EXPECT_EQ(loadFittingChoices(&settings).fadeMilliseconds, FittingSteps().fadeMilliseconds);
    EXPECT_EQ(loadFittingChoices(&settings).channel, ImpulseChannel::Left);
    // Without a settings file, loading gives the defaults, which change nothing in the import.
    EXPECT_FALSE(changesTheImport(loadFittingChoices(nullptr)));
}
