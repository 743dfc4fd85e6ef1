/*
 * Tests the main window as a whole: how reports reach listeners and controls, what the window
 * shows after connecting, and how its children are stacked. Reports enter through parameterChanged
 * and dataRefreshed, in one test from a worker thread, and take effect when the test's thread
 * dispatches messages; this is what lets several reports merge into one update. The tests
 * therefore act first, wait with dispatchUntil for a result they can see, and then check the rest.
 */
#include "SimulatedEditorRig.h"
#include "UI/Overlay/OverlayComponent.h"
#include "UI/Widgets/ElidedText.h"
#include "UI/Widgets/FilmStripKnob.h"
#include "UI/Widgets/SimpleEditLabel.h"
#include "UI/Widgets/SimpleLabel.h"
#include "UI/Widgets/SimpleTextButton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

using Lowrig::ParameterValue;
using State = Lowrig::LowrigEditorService::State;

namespace
{
// The limits leave room for pixels that are not pure, opaque white.
bool isWhite(juce::Colour colour)
{
    return colour.getAlpha() > 200 && colour.getBrightness() > 0.9f;
}
} // namespace

TEST_F(MainComponentTest, TenReportsBeforeAPassReachTheListenerOnceWithTheLastValue)
{
    createConnected();
    std::vector<double> heard;
    main->addExtraListener(Lowrig::PercentA,
                           [&](const ParameterValue& value) { heard.push_back(value.value); });
    // Drops anything heard before this point, so that only the reports below count.
    heard.clear();

    std::thread worker(
        [this]
        {
            for (int i = 1; i <= 10; ++i)
                main->parameterChanged(Lowrig::PercentA, {ParameterValue::Float, i / 10.0});
        });
    // No messages are dispatched until the worker is done, so all ten reports are in before the
    // first update runs.
    worker.join();
    ASSERT_TRUE(dispatchUntil([&] { return !heard.empty(); }));
    // Posted after every report: once it has run, so has every update the reports posted.
    bool laterMessageRan = false;
    juce::MessageManager::callAsync([&] { laterMessageRan = true; });
    ASSERT_TRUE(dispatchUntil([&] { return laterMessageRan; }));

    // The last report is 10 / 10.0, exactly 1.0; the values 0.1 to 0.9 must not show up as calls
    // of their own.
    EXPECT_EQ(heard, std::vector<double>{1.0});
    EXPECT_DOUBLE_EQ(widget<FilmStripKnob>("512").getValue(), 1.0);
}

TEST_F(MainComponentTest, ARefreshInTheSamePassReloadsFromTheServiceInsteadOfTheReportedValue)
{
    createConnected();
    std::vector<double> heard;
    main->addExtraListener(Lowrig::PercentA,
                           [&](const ParameterValue& value) { heard.push_back(value.value); });
    heard.clear();
    ParameterValue held;
    // What the service holds is the expected result. The 0.123 below is handed to the window only
    // and never reaches the service, so the two sources can be told apart.
    ASSERT_TRUE(rig.service().getParameterValue(Lowrig::PercentA, held).ok);

    main->parameterChanged(Lowrig::PercentA, {ParameterValue::Float, 0.123});
    // Called before any message is dispatched, so the report is still pending when the refresh
    // comes in.
    main->dataRefreshed();
    ASSERT_TRUE(dispatchUntil([&] { return !heard.empty(); }));

    EXPECT_EQ(heard, std::vector<double>{held.value});
}

TEST_F(MainComponentTest, TheRoutingDrawingFollowsTheStageSelectors)
{
    createConnected();
    const auto pixel = [this](int x, int y)
    {
        // Paints the window anew on each call, so a pixel shows the state at that moment and not
        // an earlier one.
        return main->createComponentSnapshot(main->getLocalBounds()).getPixelAt(x, y);
    };
    // The device's factory state taps DYNA (2) for stage A and CAB (6) for stage B.
    ASSERT_EQ(factoryValue(Lowrig::StageSelectA), 2.0f);
    ASSERT_EQ(factoryValue(Lowrig::StageSelectB), 6.0f);
    EXPECT_TRUE(isWhite(pixel(245, 140)));
    EXPECT_TRUE(isWhite(pixel(400, 162)));
    EXPECT_TRUE(isWhite(pixel(557, 100)));
    EXPECT_FALSE(isWhite(pixel(458, 140)));

    ASSERT_TRUE(main->setParameter(Lowrig::StageSelectA, {ParameterValue::Integer, 5}));
    // The button's text is the sign that the new selector value has reached the window; the pixels
    // are read only after it.
    ASSERT_TRUE(dispatchUntil([&] { return widget<SimpleImageButton>("516").getText() == "AMP"; }));
    EXPECT_TRUE(isWhite(pixel(458, 140)));
    EXPECT_TRUE(isWhite(pixel(500, 162)));
    // The white has to leave the old route as well: with DYNA it was at (245, 140) and (400, 162),
    // with AMP it is at (458, 140) and (500, 162).
    EXPECT_FALSE(isWhite(pixel(245, 140)));
    EXPECT_FALSE(isWhite(pixel(400, 162)));
}

TEST_F(MainComponentTest, AfterTheRefreshTheControlsShowTheDeviceAndTheOverlayIsGone)
{
    createConnected();
    EXPECT_EQ(widget<SimpleLabel>("statusLine").getText(),
              "Editor Version: 1.2.1.0   -   Firmware Version: 1.2.0");
    EXPECT_FALSE(child("overlay")->isVisible());
    EXPECT_EQ(widget<FilmStripKnob>("512").getValue(), factoryValue(Lowrig::PercentA));
    EXPECT_EQ(widget<FilmStripKnob>("519").getValue(), factoryValue(Lowrig::PercentB));
    EXPECT_EQ(widget<SimpleEditLabel>("517").getText(),
              juce::String(factoryValue(Lowrig::LevelDb), 1) + " dB");
    // The names of the device's factory choices: 4, 0, 1, 2, 6 and 0.
    const std::pair<const char*, const char*> selectors[] = {
        {"513", "SVT"}, {"514", "NONE"}, {"515", "DI"}, {"516", "DYNA"}, {"518", "CAB"}, {"520", "OUT"}};
    for (const auto& [id, name] : selectors)
        EXPECT_EQ(widget<SimpleImageButton>(id).getText(), name) << id;
    for (unsigned slot = 0; slot < Simulation::cabinetSlotCount; ++slot)
        EXPECT_EQ(widget<SimpleImageButton>("cabinet" + juce::String(slot)).getText(),
                  juce::String(Simulation::factoryCabinetNames()[slot]))
            << slot;
}

TEST_F(MainComponentTest, TheOverlayAndTheTitleBarStayAboveTheControls)
{
    create();
    const auto order = [this](const juce::String& id)
    {
        // A higher child index is further in front in JUCE, so "less than" below means "behind".
        return main->getIndexOfChildComponent(child(id));
    };
    for (const auto* control : {"512", "519", "517", "513", "516", "cabinet0", "background", "routing"})
        EXPECT_LT(order(control), order("overlay")) << control;
    const char* front[] = {"overlay", "dragBar", "close", "minimise", "maximise", "menu", "statusLine"};
    // Comparing neighbours is enough to prove the whole order from the overlay at the back to the
    // status line in front.
    for (size_t i = 1; i < std::size(front); ++i)
        EXPECT_LT(order(front[i - 1]), order(front[i])) << front[i];
    EXPECT_EQ(main->getWidth(), 640);
    EXPECT_EQ(main->getHeight(), 426);
}

TEST_F(MainComponentTest, TheMenuCaptionFitsItsFrameWhole)
{
    create();
    auto& menu = widget<SimpleTextButton>("menu");
    const auto& font = menu.getFont();
    EXPECT_LE(font.getHeight(), menu.getHeight());
    EXPECT_LE(font.getStringWidthFloat("MENU") + 8.0f, static_cast<float>(menu.getWidth()));
    // The eliding function must hand the caption back unchanged, with no ellipsis.
    EXPECT_EQ(elidedText("MENU", font, static_cast<float>(menu.getWidth())), "MENU");
}
