#include "SimulatedEditorRig.h"
#include "SyntheticMouse.h"
#include "UI/Main/RoutingPath.h"
#include "UI/Overlay/OverlayComponent.h"
#include "UI/Widgets/FilmStripKnob.h"
#include "UI/Widgets/SimpleEditLabel.h"
#include "UI/Widgets/SimpleLabel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using Lowrig::ParameterValue;
using State = Lowrig::LowrigEditorService::State;

namespace
{
// Types text into a field's in-place editor and presses Return, as a user does.
void typeInto(SimpleEditLabel& field, const juce::String& text)
{
    field.showEditor();
    auto* editor = field.getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText(text, false);
    editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
}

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
    heard.clear();

    std::thread worker(
        [this]
        {
            for (int i = 1; i <= 10; ++i)
                main->parameterChanged(Lowrig::PercentA, {ParameterValue::Float, i / 10.0});
        });
    worker.join();
    ASSERT_TRUE(dispatchUntil([&] { return !heard.empty(); }));
    // Posted after every report: once it has run, so has every update the reports posted.
    bool laterMessageRan = false;
    juce::MessageManager::callAsync([&] { laterMessageRan = true; });
    ASSERT_TRUE(dispatchUntil([&] { return laterMessageRan; }));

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
    ASSERT_TRUE(rig.service.getParameterValue(Lowrig::PercentA, held).ok);

    main->parameterChanged(Lowrig::PercentA, {ParameterValue::Float, 0.123});
    main->dataRefreshed();
    ASSERT_TRUE(dispatchUntil([&] { return !heard.empty(); }));

    EXPECT_EQ(heard, std::vector<double>{held.value});
}

TEST_F(MainComponentTest, TypingIntoTheLevelFieldSendsTheClampedNumberAndShowsTheReport)
{
    struct Case
    {
        const char* typed;
        float sent;
        const char* shown;
    };
    createConnected();
    auto& level = widget<SimpleEditLabel>("517");
    std::vector<double> reported;
    main->addExtraListener(Lowrig::LevelDb,
                           [&](const ParameterValue& value) { reported.push_back(value.value); });
    for (const auto& c :
         {Case{"100", 12.0f, "12.0 dB"}, Case{"letters", 0.0f, "0.0 dB"}, Case{"-3.5 dB", -3.5f, "-3.5 dB"},
          Case{"-99", -24.0f, "-24.0 dB"}, Case{"1e999", 12.0f, "12.0 dB"}})
    {
        reported.clear();
        typeInto(level, c.typed);
        EXPECT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::LevelDb, c.sent); })) << c.typed;
        ASSERT_TRUE(dispatchUntil([&] { return !reported.empty(); })) << c.typed;
        EXPECT_EQ(static_cast<float>(reported.back()), c.sent) << c.typed;
        EXPECT_EQ(level.getText(), c.shown) << c.typed;
    }
}

TEST_F(MainComponentTest, DraggingTheLevelFieldSendsValuesFromTheStartPosition)
{
    createConnected();
    auto& level = widget<SimpleEditLabel>("517");
    ASSERT_TRUE(main->setParameter(Lowrig::LevelDb, {ParameterValue::Float, -6.0}));
    ASSERT_TRUE(dispatchUntil([&] { return level.getText() == "-6.0 dB"; }));

    // -6 dB is position 0.5 of -24..12; 250 pixels up is half of the field's full range.
    const juce::Point<float> press{10, 10};
    level.mouseDown(mouseEventAt(level, press, press));
    level.mouseDrag(dragEvent(level, press, 0, -125));
    EXPECT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::LevelDb, 3.0f); }));
    level.mouseDrag(dragEvent(level, press, 0, -1000));
    EXPECT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::LevelDb, 12.0f); }));
}

TEST_F(MainComponentTest, DraggingKnobBToTheTopSendsOneAndTheKnobShowsItsLastPosition)
{
    createConnected();
    auto& knob = widget<FilmStripKnob>("519");
    const juce::Point<float> press{30, 30};
    knob.mouseDown(mouseEventAt(knob, press, press));
    knob.mouseDrag(dragEvent(knob, press, 0, -400));

    EXPECT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::PercentB, 1.0f); }));
    ParameterValue held;
    EXPECT_TRUE(dispatchUntil(
        [&] { return rig.service.getParameterValue(Lowrig::PercentB, held).ok && held.value == 1.0; }));
    EXPECT_DOUBLE_EQ(knob.getValue(), 1.0);
}

TEST_F(MainComponentTest, EveryKnobDragEventSendsAtOnce)
{
    createConnected();
    auto& knob = widget<FilmStripKnob>("512");
    const juce::Point<float> press{30, 30};
    knob.mouseDown(mouseEventAt(knob, press, press));
    const auto before = rig.device.receivedParameters().size();
    // Each event's value arrives before the next event: none waits for the end of the drag. (Values
    // that queue up behind a slow device are merged, so the events do not come faster than that.)
    for (size_t dy = 1; dy <= 20; ++dy)
    {
        knob.mouseDrag(dragEvent(knob, press, 0, static_cast<float>(dy)));
        ASSERT_TRUE(dispatchUntil([&] { return rig.device.receivedParameters().size() == before + dy; }))
            << dy;
    }
}

TEST_F(MainComponentTest, DoubleClickingKnobASendsItsDefault)
{
    createConnected();
    auto& knob = widget<FilmStripKnob>("512");
    const juce::Point<float> press{30, 30};
    knob.mouseDown(mouseEventAt(knob, press, press));
    knob.mouseDrag(dragEvent(knob, press, 0, 100));
    ASSERT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::PercentA, 0.5f); }));

    knob.mouseDoubleClick(mouseEventAt(knob, press, press, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::PercentA, 1.0f); }));
}

TEST_F(MainComponentTest, TheRoutingDrawingFollowsTheStageSelectors)
{
    createConnected();
    const auto pixel = [this](int x, int y)
    {
        return main->createComponentSnapshot(main->getLocalBounds()).getPixelAt(x, y);
    };
    // The device's defaults tap AMP (5) for both stages.
    EXPECT_TRUE(isWhite(pixel(458, 140)));
    EXPECT_FALSE(isWhite(pixel(245, 140)));

    ASSERT_TRUE(main->setParameter(Lowrig::StageSelectA, {ParameterValue::Integer, 2}));
    ASSERT_TRUE(dispatchUntil([&] { return widget<SimpleImageButton>("516").getText() == "DYNA"; }));
    EXPECT_TRUE(isWhite(pixel(245, 140)));
    EXPECT_TRUE(isWhite(pixel(400, 162)));
    EXPECT_TRUE(isWhite(pixel(458, 100)));
    EXPECT_FALSE(isWhite(pixel(458, 140)));
}

TEST(RoutingPath, StageValuesPickTheTapsAndRunToTheOutputs)
{
    const auto points = [](const juce::Path& path)
    {
        std::vector<std::pair<int, juce::Point<float>>> result;
        for (juce::Path::Iterator it(path); it.next();)
            result.emplace_back(static_cast<int>(it.elementType), juce::Point<float>(it.x1, it.y1));
        return result;
    };
    using Element = juce::Path::Iterator::PathElementType;
    const std::vector<std::pair<int, juce::Point<float>>> expected{
        {Element::startNewSubPath, {56, 122}},  {Element::lineTo, {56, 162}}, {Element::lineTo, {570, 162}},
        {Element::startNewSubPath, {557, 122}}, {Element::lineTo, {557, 80}}, {Element::lineTo, {570, 80}},
    };
    EXPECT_EQ(points(routingPath(0, 6)), expected);
    EXPECT_EQ(points(routingPath(-1, 7)).size(), 0u);
    EXPECT_EQ(points(routingPath(3, 9)).front().second, juce::Point<float>(336, 121));
}

TEST_F(MainComponentTest, WithoutADeviceTheOverlayShowsNotConnectedWithoutSpinner)
{
    create();
    auto& overlay = widget<OverlayComponent>("overlay");
    ASSERT_TRUE(dispatchUntil([&] { return overlay.getLine1() == "Not Connected"; }));
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_FALSE(overlay.getSpinner().isVisible());
    EXPECT_FALSE(overlay.getProgressBar().isVisible());
    EXPECT_EQ(widget<SimpleLabel>("statusLine").getText(),
              "Editor Version: 1.2.1.0   -   Firmware Version: (unknown)");
}

TEST_F(MainComponentTest, CabinetButtonsAreEmptyBeforeTheFirstPassAndShowTheNamesAfterTheRefresh)
{
    rig.device.setCabinetName(1, "Fridge 8x10");
    create();
    EXPECT_EQ(widget<SimpleImageButton>("cabinet1").getText(), "");
    rig.connect();
    EXPECT_TRUE(
        dispatchUntil([&] { return widget<SimpleImageButton>("cabinet1").getText() == "Fridge 8x10"; }));
}

TEST_F(MainComponentTest, AfterTheRefreshTheControlsShowTheDeviceAndTheOverlayIsGone)
{
    createConnected();
    EXPECT_EQ(widget<SimpleLabel>("statusLine").getText(),
              "Editor Version: 1.2.1.0   -   Firmware Version: 1.2.0");
    EXPECT_FALSE(child("overlay")->isVisible());
    EXPECT_EQ(widget<SimpleImageButton>("514").getText(), "SOLID STATE");
    EXPECT_EQ(widget<SimpleImageButton>("518").getText(), "AMP");
    EXPECT_EQ(widget<SimpleEditLabel>("517").getText(), "0.0 dB");
}

TEST_F(MainComponentTest, TheOverlayAndTheTitleBarStayAboveTheControls)
{
    create();
    const auto order = [this](const juce::String& id)
    {
        return main->getIndexOfChildComponent(child(id));
    };
    for (const auto* control : {"512", "519", "517", "513", "516", "cabinet0", "background", "routing"})
        EXPECT_LT(order(control), order("overlay")) << control;
    const char* front[] = {"overlay", "dragBar", "close", "minimise", "maximise", "menu", "statusLine"};
    for (size_t i = 1; i < std::size(front); ++i)
        EXPECT_LT(order(front[i - 1]), order(front[i])) << front[i];
    EXPECT_EQ(main->getWidth(), 640);
    EXPECT_EQ(main->getHeight(), 426);
}

class OldFirmwareTest : public MainComponentTest
{
protected:
    static Simulation::SimulatedLowrigConfig oldFirmware()
    {
        Simulation::SimulatedLowrigConfig config;
        config.dspVersion = {1, 1, 9};
        return config;
    }
    OldFirmwareTest() : MainComponentTest(oldFirmware()) {}
};

TEST_F(OldFirmwareTest, FirmwareUpdateRequiredShowsTheNoticeAndAWhiteMenuUntilTheDeviceLeaves)
{
    create();
    auto& menu = widget<SimpleTextButton>("menu");
    EXPECT_EQ(menu.getTextColour(false), juce::Colour(0xffaaaaaa));
    rig.connect();
    auto& overlay = widget<OverlayComponent>("overlay");
    ASSERT_TRUE(dispatchUntil([&] { return overlay.getLine1() == "Firmware update required"; }));
    EXPECT_EQ(overlay.getLine2(), "Select 'Update Firmware' from the file menu");
    EXPECT_FALSE(overlay.getSpinner().isVisible());
    EXPECT_EQ(menu.getTextColour(false), juce::Colour(0xffffffff));
    EXPECT_EQ(menu.getTextColour(true), juce::Colour(0xffffffff));
    EXPECT_EQ(widget<SimpleLabel>("statusLine").getText(),
              "Editor Version: 1.2.1.0   -   Firmware Version: 1.1.9");

    rig.service.disconnect();
    ASSERT_TRUE(dispatchUntil([&] { return overlay.getLine1() == "Not Connected"; }));
    EXPECT_EQ(menu.getTextColour(false), juce::Colour(0xffaaaaaa));
    EXPECT_EQ(menu.getTextColour(true), juce::Colour(0xffffffff));
}

TEST_F(MainComponentTest, ABackupsProgressReachesTheOverlaysBarFromTheWorkerThread)
{
    createConnected();
    rig.device.setReplyLatencyMs(1);
    auto& overlay = widget<OverlayComponent>("overlay");
    std::atomic<bool> done{false};
    ASSERT_TRUE(rig.service
                    .beginBackup([this](double progress) { main->reportProgress(progress); },
                                 [&done](const Tolvane::TolvaneData::LowrigArchive&) { done = true; })
                    .ok);

    ASSERT_TRUE(
        dispatchUntil([&] { return overlay.getLine1() == "Receiving..." && overlay.getProgress() > 0.3; }));
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_TRUE(overlay.getSpinner().isVisible());
    EXPECT_TRUE(overlay.getProgressBar().isVisible());
    EXPECT_TRUE(dispatchUntil([&] { return done && !overlay.isVisible(); }, std::chrono::seconds(30)));
}
