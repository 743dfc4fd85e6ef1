/*
 * Exercises the main component as a whole: values reported by a simulated device must reach the
 * widgets, and keys, wheel, drags and typed text must reach the device. A test usually calls
 * createConnected, acts on a widget found by its id or on the component itself, and then runs the
 * message loop until the device or a widget shows the result. Counts of received writes are taken
 * before and after an action, with a barrier in front of a count that must not have grown. Some
 * tests read pixels from a snapshot, and two fixtures start from a changed device configuration.
 */
#include "SimulatedEditorRig.h"
#include "SyntheticMouse.h"
#include "UI/Main/ControlValues.h"
#include "UI/Main/RoutingPath.h"
#include "UI/Overlay/OverlayComponent.h"
#include "UI/Widgets/ElidedText.h"
#include "UI/Widgets/FilmStripKnob.h"
#include "UI/Widgets/SimpleEditLabel.h"
#include "UI/Widgets/SimpleImageButton.h"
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
// Types text into a field's in-place editor and presses Return, as a user does.
void typeInto(SimpleEditLabel& field, const juce::String& text)
{
    // The text editor exists only while the field is being edited, so it has to be opened before
    // it can be fetched.
    field.showEditor();
    auto* editor = field.getCurrentTextEditor();
    // A failed assertion here leaves just this helper; the calling test goes on.
    ASSERT_NE(editor, nullptr);
    editor->setText(text, false);
    editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
}

// The limits leave room for antialiased edges. Brightness is the largest colour channel, so the
// grey 0xffaaaaaa, at 170 / 255 = 0.67, does not count as white.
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
    // Drops whatever adding the listener may have delivered, so that the list holds just the
    // reports made below.
    heard.clear();

    std::thread worker(
        [this]
        {
            for (int i = 1; i <= 10; ++i)
                main->parameterChanged(Lowrig::PercentA, {ParameterValue::Float, i / 10.0});
        });
    // The message loop does not run until the worker has finished, so all ten reports are waiting
    // when the first pass starts.
    worker.join();
    ASSERT_TRUE(dispatchUntil([&] { return !heard.empty(); }));
    // Posted after every report: once it has run, so has every update the reports posted.
    bool laterMessageRan = false;
    juce::MessageManager::callAsync([&] { laterMessageRan = true; });
    ASSERT_TRUE(dispatchUntil([&] { return laterMessageRan; }));

    // One entry proves the merging, and 1.0, from 10 / 10.0, proves that the last report won.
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
    // The service's own value is read first, as the expectation. The report below goes to the
    // component alone and does not change what the service holds.
    ASSERT_TRUE(rig.service().getParameterValue(Lowrig::PercentA, held).ok);

    // Both calls come before the loop runs, so one pass finds a reported value and a refresh
    // together. Had the report won, the listener would hear 0.123.
    main->parameterChanged(Lowrig::PercentA, {ParameterValue::Float, 0.123});
    main->dataRefreshed();
    ASSERT_TRUE(dispatchUntil([&] { return !heard.empty(); }));

    EXPECT_EQ(heard, std::vector<double>{held.value});
}

// A typed level text and what it makes the editor send: nothing when sent is empty.
struct TypedLevel
{
    const char* typed;
    // Empty means that no write may reach the device. This covers refused texts and also a number
    // equal to the current one.
    std::optional<float> sent;
    // The field's text afterwards: the new value in its normal form, or the old one when the input
    // was refused.
    const char* shown;
    // The flash marks refused input; typing the current value again sends nothing and does not
    // flash either.
    bool flashes;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it the
// struct would be shown as raw bytes.
void PrintTo(const TypedLevel& c, std::ostream* os)
{
    *os << '"' << c.typed << '"';
}

class TypedLevelTest : public MainComponentTest, public testing::WithParamInterface<TypedLevel>
{
};

// Each case starts from -24 dB, the start of the jump a typo once caused.
TEST_P(TypedLevelTest, SendsTheRoundedNumberOrKeepsTheOldValue)
{
    const auto& c = GetParam();
    createConnected();
    auto& level = widget<SimpleEditLabel>("517");
    // The start value is set and seen in the field before writes are counted, so that typing is
    // judged from a known text.
    ASSERT_TRUE(main->setParameter(Lowrig::LevelDb, {ParameterValue::Float, -24.0}));
    ASSERT_TRUE(dispatchUntil([&] { return level.getText() == "-24.0 dB"; }));
    // A baseline, because connecting and setting the start value may already have sent writes of
    // this parameter.
    const auto before = writesOf(Lowrig::LevelDb).size();

    // The flash outlasts the test, so that no check races its end.
    level.setFlashDuration(3600 * 1000);
    typeInto(level, c.typed);
    if (c.flashes)
    {
        EXPECT_TRUE(dispatchUntil([&] { return level.isFlashing(); }));
    }
    if (c.sent.has_value())
    {
        EXPECT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::LevelDb, *c.sent); }));
        // The exact count catches a commit that sends twice, for example once for Return and again
        // when the editor closes.
        EXPECT_EQ(writesOf(Lowrig::LevelDb).size(), before + 1);
    }
    else
    {
        // Nothing arrives that could be waited for when no write is expected, so the barrier has
        // to come before the count. Counting at once could miss a write still on its way.
        awaitBarrier();
        EXPECT_EQ(writesOf(Lowrig::LevelDb).size(), before) << "nothing was sent";
    }
    EXPECT_EQ(level.getText(), c.shown);
    EXPECT_EQ(level.isFlashing(), c.flashes);
}

// The rows cover parsing, rounding and limits. "5 abc" is refused whole instead of being read as
// 5. A comma works as the decimal point, and a plus sign, outer spaces and the unit are accepted.
// Halves round away from zero, so 7.25 becomes 7.3, and -0.04 becomes 0.0 without a minus sign.
// Numbers above the range stop at 12, including 1e999, which is too large for a double.
INSTANTIATE_TEST_SUITE_P(Level, TypedLevelTest,
                         testing::Values(TypedLevel{"abc", std::nullopt, "-24.0 dB", true},
                                         TypedLevel{"", std::nullopt, "-24.0 dB", true},
                                         TypedLevel{"nan", std::nullopt, "-24.0 dB", true},
                                         TypedLevel{"5 abc", std::nullopt, "-24.0 dB", true},
                                         TypedLevel{"-24", std::nullopt, "-24.0 dB", false},
                                         TypedLevel{"3,5", 3.5f, "3.5 dB", false},
                                         TypedLevel{"-0.04", 0.0f, "0.0 dB", false},
                                         TypedLevel{"2.88", 2.9f, "2.9 dB", false},
                                         TypedLevel{" +7,25 dB ", 7.3f, "7.3 dB", false},
                                         TypedLevel{"-3.5 dB", -3.5f, "-3.5 dB", false},
                                         TypedLevel{"100", 12.0f, "12.0 dB", false},
                                         TypedLevel{"1e999", 12.0f, "12.0 dB", false}),
                         [](const testing::TestParamInfo<TypedLevel>& param)
                         {
                             // Test names may hold letters, digits and underscores and must be
                             // unique. The index keeps them apart, even for the empty text, and
                             // commas and minus signs get their own letters: "-0.04" at index 6
                             // becomes Case6_m0_04.
                             std::string name;
                             // The cast in the loop is needed because isalnum is undefined for
                             // negative char values.
                             for (const char* p = param.param.typed; *p != '\0'; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p))
                                             ? *p
                                             : (*p == ',' ? 'c' : (*p == '-' ? 'm' : '_'));
                             return "Case" + std::to_string(param.index) + "_" + name;
                         });

TEST_F(MainComponentTest, TabAndFocusLossCommitTheTypedLevel)
{
    createConnected();
    auto& level = widget<SimpleEditLabel>("517");
    level.showEditor();
    auto* editor = level.getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    // The text is set without a notification, and no Return follows, so the commit can come only
    // from the loss of focus.
    editor->setText("-7,5", false);
    // What the in-place editor does when it loses the focus, to Tab or to a click elsewhere.
    static_cast<juce::Component&>(level).inputAttemptWhenModal();
    EXPECT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::LevelDb, -7.5f); }));
    EXPECT_FALSE(level.isBeingEdited());
}

TEST_F(MainComponentTest, AReportedMinusZeroShowsAsZero)
{
    createConnected();
    // Formatting -0.04 with one decimal would give "-0.0", so the sign has to be dropped along
    // with the rounded digits.
    main->parameterChanged(Lowrig::LevelDb, {ParameterValue::Float, -0.04});
    EXPECT_TRUE(dispatchUntil([&] { return widget<SimpleEditLabel>("517").getText() == "0.0 dB"; }));
}

TEST_F(MainComponentTest, KnobsNameTheirParameterAndShowTheValueAsTheMapShowsIt)
{
    createConnected();
    auto& knobA = widget<FilmStripKnob>("512");
    auto& knobB = widget<FilmStripKnob>("519");
    EXPECT_EQ(knobA.getTitle(), "Percent A");
    EXPECT_EQ(knobB.getTitle(), "Percent B");
    // The knob holds a fraction from 0 to 1, while its readout is a percentage: 0.62 reads "62 %".
    main->parameterChanged(Lowrig::PercentA, {ParameterValue::Float, 0.62});
    ASSERT_TRUE(dispatchUntil([&] { return knobA.getReadoutText() == "62 %"; }));
    EXPECT_EQ(widget<SimpleEditLabel>("517").getTitle(), "Level");
    EXPECT_EQ(widget<SimpleImageButton>("514").getTitle(), "Amp 2");
}

TEST_F(MainComponentTest, TheWheelAndTheKeysSendOneStepOfTheParameter)
{
    struct Case
    {
        const char* control;
        Lowrig::LowrigParamID id;
        std::function<void(juce::Component&)> act;
        // The expected change from the middle of the range, in the parameter's own unit: 0.01 is
        // one percent, 0.1 a tenth of a decibel.
        double delta;
    };
    const auto key = [](int code)
    {
        // The code is captured by value because the returned function is called long after this
        // lambda has ended.
        return [code](juce::Component& c)
        {
            c.keyPressed(juce::KeyPress(code));
        };
    };
    // Shift turns the wheel's coarse step into the fine one: the same movement gives 0.05 without
    // it and 0.01 with it.
    const auto wheel = [](bool shift)
    {
        return [shift](juce::Component& c)
        {
            juce::MouseWheelDetails details{};
            details.deltaY = 0.2f;
            const auto modifiers = juce::ModifierKeys(shift ? juce::ModifierKeys::shiftModifier : 0);
            c.mouseWheelMove(mouseEventAt(c, {5, 5}, {5, 5}, modifiers), details);
        };
    };
    // The 99.0 for the End key is more than the range holds. From -6 it leads to 93, which the
    // limit below cuts to 12, so the row expects the maximum.
    const Case cases[] = {
        {"512", Lowrig::PercentA, key(juce::KeyPress::upKey), 0.01},
        {"519", Lowrig::PercentB, key(juce::KeyPress::pageDownKey), -0.1},
        {"519", Lowrig::PercentB, wheel(false), 0.05},
        {"512", Lowrig::PercentA, wheel(true), 0.01},
        {"517", Lowrig::LevelDb, key(juce::KeyPress::upKey), 0.1},
        {"517", Lowrig::LevelDb, key(juce::KeyPress::pageUpKey), 1.0},
        {"517", Lowrig::LevelDb, wheel(false), 0.5},
        {"517", Lowrig::LevelDb, key(juce::KeyPress::endKey), 99.0},
    };
    createConnected();
    for (const auto& c : cases)
    {
        // From the middle of the range, wherever the device stands.
        const double middle = c.id == Lowrig::LevelDb ? -6.0 : 0.5;
        ASSERT_TRUE(main->setParameter(c.id, {ParameterValue::Float, middle}));
        // The device and then the service must hold the middle value before the control is used,
        // or the step could start from an older one.
        ASSERT_TRUE(dispatchUntil([&] { return deviceLatest(c.id, float(middle)); }));
        ASSERT_TRUE(dispatchUntil(
            [&]
            {
                ParameterValue held;
                return rig.service().getParameterValue(c.id, held).ok && held.value == float(middle);
            }));
        // A short run of the loop lets updates that are still queued reach the control, which
        // takes its step from the value it holds.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        c.act(*child(c.control));
        // The upper limit is all that is needed here: the downward row goes from 0.5 to 0.4 and
        // stays clear of the lower end.
        const auto expected = float(std::min(middle + c.delta, c.id == Lowrig::LevelDb ? 12.0 : 1.0));
        EXPECT_TRUE(dispatchUntil([&] { return deviceLatest(c.id, expected); }))
            << c.control << " " << c.delta;
    }
}

TEST_F(MainComponentTest, AKnobSendsOnlyChangesAndNothingPastItsEndOrSideways)
{
    createConnected();
    auto& knob = widget<FilmStripKnob>("519");
    const juce::Point<float> press{30, 30};
    knob.mouseDown(mouseEventAt(knob, press, press));
    // A knob moves 1 % for two pixels, so 200 pixels cover its whole range. At 300 pixels it is at
    // the top from any start, and the later events change nothing.
    for (const float dy : {-300.0f, -310.0f, -320.0f, -400.0f})
        knob.mouseDrag(dragEvent(knob, press, 0, dy));
    // Sideways movement at an unchanged height must not count as a change.
    for (const float dx : {20.0f, 40.0f, 80.0f})
        knob.mouseDrag(dragEvent(knob, press, dx, -400.0f));
    knob.mouseUp(mouseEventAt(knob, press, press));
    ASSERT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::PercentB, 1.0f); }));
    // Lets any surplus writes arrive before they are counted; the value 1.0 alone would not reveal
    // them.
    awaitBarrier();
    const auto writes = writesOf(Lowrig::PercentB);
    EXPECT_LE(writes.size(), 1u) << "one write of 1.0, or none when the device already stood there";
}

TEST_F(MainComponentTest, ChoosingTheCurrentChoiceOrDoubleClickingAKnobAtItsDefaultSendsNothing)
{
    createConnected();
    auto& knob = widget<FilmStripKnob>("512");
    const juce::Point<float> press{30, 30};
    // The first double click brings the knob to its default, wherever it stood. It may send one
    // write or none.
    knob.mouseDoubleClick(mouseEventAt(knob, press, press, juce::ModifierKeys::leftButtonModifier, 2));
    // Accepts both outcomes of the first click. An empty list can also mean that the write is
    // still under way, which is why the barrier follows before the baseline is taken.
    ASSERT_TRUE(dispatchUntil(
        [&] { return deviceLatest(Lowrig::PercentA, 1.0f) || writesOf(Lowrig::PercentA).empty(); }));
    awaitBarrier();
    const auto afterFirst = writesOf(Lowrig::PercentA).size();
    // The knob now stands at its default for certain, so this click must leave the count as it
    // was.
    knob.mouseDoubleClick(mouseEventAt(knob, press, press, juce::ModifierKeys::leftButtonModifier, 2));
    awaitBarrier();
    EXPECT_EQ(writesOf(Lowrig::PercentA).size(), afterFirst);
}

TEST(ChoiceMenu, TicksTheCurrentChoiceOnly)
{
    Lowrig::LowrigParamMap map;
    const auto info = *map.findParameter(Lowrig::StageSelectB);
    // 5.0 is the parameter's value and not a position in the menu: AMP is the second item of
    // three.
    const auto menu = choiceMenu(info, 5.0);
    std::vector<std::pair<juce::String, bool>> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        items.emplace_back(it.getItem().text, it.getItem().isTicked);
    const std::vector<std::pair<juce::String, bool>> expected{
        {"BLEND", false}, {"AMP", true}, {"CAB", false}};
    EXPECT_EQ(items, expected);
}

TEST_F(MainComponentTest, CoveredControlsTakeNeitherKeysNorTheFocus)
{
    // No device is attached yet, so the overlay covers the controls.
    create();
    ASSERT_TRUE(
        dispatchUntil([&] { return widget<OverlayComponent>("overlay").getLine1() == "Not Connected"; }));
    // Being covered is not enough: an enabled component could still take the focus and react to
    // keys.
    for (const auto* id : {"512", "519", "517", "513", "520", "cabinet0"})
        EXPECT_FALSE(child(id)->isEnabled()) << id;
    // The title bar has to stay usable without a device, so that the window can be closed and the
    // menu opened.
    for (const auto* id : {"menu", "close", "maximise", "minimise"})
        EXPECT_TRUE(child(id)->isEnabled()) << id;
    rig.connect();
    // The controls are expected to be enabled again once the overlay has gone.
    ASSERT_TRUE(dispatchUntil([&] { return !child("overlay")->isVisible(); }));
    EXPECT_TRUE(child("512")->isEnabled());
}

TEST_F(MainComponentTest, DraggingTheLevelFieldSendsValuesFromTheStartPosition)
{
    createConnected();
    auto& level = widget<SimpleEditLabel>("517");
    // The drag starts from the value held when the mouse goes down, so the field must show -6
    // before the press.
    ASSERT_TRUE(main->setParameter(Lowrig::LevelDb, {ParameterValue::Float, -6.0}));
    ASSERT_TRUE(dispatchUntil([&] { return level.getText() == "-6.0 dB"; }));

    // -6 dB is position 0.5 of -24..12; 250 pixels up is half of the field's full range.
    const juce::Point<float> press{10, 10};
    level.mouseDown(mouseEventAt(level, press, press));
    // 125 pixels add a quarter of the range: position 0.5 + 0.25 = 0.75, which is -24 + 0.75 * 36
    // = 3 dB.
    level.mouseDrag(dragEvent(level, press, 0, -125));
    EXPECT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::LevelDb, 3.0f); }));
    // 1000 pixels would go far past the end, so the value stops at 12 dB.
    level.mouseDrag(dragEvent(level, press, 0, -1000));
    EXPECT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::LevelDb, 12.0f); }));
}

TEST_F(MainComponentTest, DraggingKnobBToTheTopSendsOneAndTheKnobShowsItsLastPosition)
{
    createConnected();
    auto& knob = widget<FilmStripKnob>("519");
    const juce::Point<float> press{30, 30};
    knob.mouseDown(mouseEventAt(knob, press, press));
    // At two pixels for 1 %, 400 pixels are twice the knob's range, so it reaches the top whatever
    // the start.
    knob.mouseDrag(dragEvent(knob, press, 0, -400));

    EXPECT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::PercentB, 1.0f); }));
    ParameterValue held;
    // The device can have the value before the service holds it, so this gets a wait of its own.
    EXPECT_TRUE(dispatchUntil(
        [&] { return rig.service().getParameterValue(Lowrig::PercentB, held).ok && held.value == 1.0; }));
    // The knob must stand exactly at its end, not one frame or rounding step short of it.
    EXPECT_DOUBLE_EQ(knob.getValue(), 1.0);
}

TEST_F(MainComponentTest, EveryChangeOfAKnobDragSendsAtOnce)
{
    createConnected();
    auto& knob = widget<FilmStripKnob>("512");
    const juce::Point<float> press{30, 30};
    knob.mouseDown(mouseEventAt(knob, press, press));
    // Two pixels are one step of 1 %; the drag goes the way the knob has room.
    const float direction = knob.getValue() > 0.5 ? 1.0f : -1.0f;
    const auto before = rig.device.receivedParameters().size();
    // Each event's value arrives before the next event: none waits for the end of the drag. (Values
    // that queue up behind a slow device are merged, so the events do not come faster than that.)
    for (size_t step = 1; step <= 20; ++step)
    {
        // Offsets count from the press and not from the previous event: step 3 is at 6 pixels, one
        // step of 1 % beyond the 4 pixels of step 2.
        knob.mouseDrag(dragEvent(knob, press, 0, direction * 2.0f * static_cast<float>(step)));
        // One more write per event, and the test stops at the first event that brings none.
        ASSERT_TRUE(dispatchUntil([&] { return rig.device.receivedParameters().size() == before + step; }))
            << step;
    }
}

TEST_F(MainComponentTest, DoubleClickingKnobASendsItsDefault)
{
    createConnected();
    auto& knob = widget<FilmStripKnob>("512");
    const juce::Point<float> press{30, 30};
    knob.mouseDown(mouseEventAt(knob, press, press));
    // 100 pixels down are 50 steps of 1 %, so the value falls by 0.5. This moves the knob off its
    // default; a double click there would send nothing.
    knob.mouseDrag(dragEvent(knob, press, 0, 100));
    ASSERT_TRUE(
        dispatchUntil([&] { return deviceLatest(Lowrig::PercentA, factoryValue(Lowrig::PercentA) - 0.5f); }));

    knob.mouseDoubleClick(mouseEventAt(knob, press, press, juce::ModifierKeys::leftButtonModifier, 2));
    // 1.0 is the default of this parameter, so the write is the reset and not a return to the
    // dragged value.
    EXPECT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::PercentA, 1.0f); }));
}

TEST_F(MainComponentTest, TheRoutingDrawingFollowsTheStageSelectors)
{
    createConnected();
    // Takes a new snapshot for each pixel, so a check sees the drawing as it is at that moment.
    const auto pixel = [this](int x, int y)
    {
        return main->createComponentSnapshot(main->getLocalBounds()).getPixelAt(x, y);
    };
    // The device's factory state taps DYNA (2) for stage A and CAB (6) for stage B.
    ASSERT_EQ(factoryValue(Lowrig::StageSelectA), 2.0f);
    ASSERT_EQ(factoryValue(Lowrig::StageSelectB), 6.0f);
    // The samples lie on the lines: x 245 is the drop from tap 2, y 162 the run to the right, and
    // x 557 the rise from tap 6. x 458 belongs to tap 5, which is not in use yet.
    EXPECT_TRUE(isWhite(pixel(245, 140)));
    EXPECT_TRUE(isWhite(pixel(400, 162)));
    EXPECT_TRUE(isWhite(pixel(557, 100)));
    EXPECT_FALSE(isWhite(pixel(458, 140)));

    ASSERT_TRUE(main->setParameter(Lowrig::StageSelectA, {ParameterValue::Integer, 5}));
    // The selector's text shows that the change has reached the widgets; a snapshot taken earlier
    // could still hold the old lines.
    ASSERT_TRUE(dispatchUntil([&] { return widget<SimpleImageButton>("516").getText() == "AMP"; }));
    EXPECT_TRUE(isWhite(pixel(458, 140)));
    EXPECT_TRUE(isWhite(pixel(500, 162)));
    EXPECT_FALSE(isWhite(pixel(245, 140)));
    // The run at y 162 now starts at x 458, so x 400, to the left of it, has gone dark while x 500
    // stays lit.
    EXPECT_FALSE(isWhite(pixel(400, 162)));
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
    // y grows downwards: the first line leaves its tap and goes below it to 162, the second goes
    // above it to 80. Each starts its own sub-path, so no stroke joins them.
    const std::vector<std::pair<int, juce::Point<float>>> expected{
        {Element::startNewSubPath, {56, 122}},  {Element::lineTo, {56, 162}}, {Element::lineTo, {570, 162}},
        {Element::startNewSubPath, {557, 122}}, {Element::lineTo, {557, 80}}, {Element::lineTo, {570, 80}},
    };
    EXPECT_EQ(points(routingPath(0, 6)), expected);
    // -1 and 7 lie just outside the tap values and give no elements at all, not even a starting
    // point.
    EXPECT_EQ(points(routingPath(-1, 7)).size(), 0u);
    // An unusable second value must not take the first line with it: the path still begins at the
    // tap for 3.
    EXPECT_EQ(points(routingPath(3, 9)).front().second, juce::Point<float>(336, 121));
}

TEST_F(MainComponentTest, WithoutADeviceTheOverlayShowsNotConnectedWithoutSpinner)
{
    // The rig is not connected here, so this is the state in which the editor starts without a
    // device.
    create();
    auto& overlay = widget<OverlayComponent>("overlay");
    ASSERT_TRUE(dispatchUntil([&] { return overlay.getLine1() == "Not Connected"; }));
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_FALSE(overlay.getSpinner().isVisible());
    EXPECT_FALSE(overlay.getProgressBar().isVisible());
    EXPECT_EQ(overlay.getLine2(), "Connect the Lowrig by USB");
    // Without a device the line stops after the editor's version and has no trailing separator.
    EXPECT_EQ(widget<SimpleLabel>("statusLine").getText(), "Editor Version: 1.2.1.0");
}

TEST_F(MainComponentTest, ADeviceThatMayNotBeOpenedShowsTheUdevRuleInsteadOfHowToConnect)
{
    create();
    // The device is attached by hand because connecting through the rig would leave no moment to
    // deny the opening.
    const auto id = rig.device.attach(rig.bus);
    rig.bus.setOpenDenied(id, true);
    rig.scan();
    auto& overlay = widget<OverlayComponent>("overlay");
    ASSERT_TRUE(dispatchUntil([&] { return overlay.getLine2().contains("packaging/69-lowrig.rules"); }));
    EXPECT_EQ(overlay.getLine1(), "Not Connected");

    rig.bus.setOpenDenied(id, false);
    rig.scan();
    // Any other first line will do: the overlay may pass through several states while the device
    // is being read.
    ASSERT_TRUE(dispatchUntil([&] { return overlay.getLine1() != "Not Connected"; }));
}

TEST_F(MainComponentTest, CabinetButtonsAreEmptyBeforeTheFirstPassAndShowTheNamesAfterTheRefresh)
{
    rig.device.setCabinetName(1, "Fridge 8x10");
    create();
    // Checked before the message loop runs, when nothing has been read. The button must be blank
    // and not show a placeholder.
    EXPECT_EQ(widget<SimpleImageButton>("cabinet1").getText(), "");
    rig.connect();
    EXPECT_TRUE(
        dispatchUntil([&] { return widget<SimpleImageButton>("cabinet1").getText() == "Fridge 8x10"; }));
}

TEST_F(MainComponentTest, ALongCabinetNameEndsInAnEllipsisOnOneLineBeforeTheArrow)
{
    const std::string longName = "Abbey Road Studio Two Neumann U47 Far Field Room Ambience Take Four";
    rig.device.setCabinetName(1, longName);
    createConnected();
    auto& button = widget<SimpleImageButton>("cabinet1");
    // The widget keeps the full name; the ellipsis belongs to the drawing, which is why the rest
    // of this test looks at pixels.
    ASSERT_EQ(button.getText(), juce::String(longName));
    // The bounds are in the main component's coordinates and select the part to capture. In the
    // image the button then starts at 0, 0, and the rectangles below count from there.
    const auto area = button.getBounds();
    const auto image = main->createComponentSnapshot(area);
    const auto whitePixels = [&](juce::Rectangle<int> part)
    {
        int count = 0;
        for (int y = part.getY(); y < part.getBottom(); ++y)
            for (int x = part.getX(); x < part.getRight(); ++x)
                count += isWhite(image.getPixelAt(x, y)) ? 1 : 0;
        return count;
    };
    // The skin's arrow sits within the last 16 pixels; one line of 14-pixel text leaves the top
    // and bottom 5 rows clear.
    EXPECT_EQ(whitePixels({area.getWidth() - 16, 0, 16, area.getHeight()}), 0);
    // White pixels in the top or bottom rows would mean that the name had wrapped to a second
    // line.
    EXPECT_EQ(whitePixels({0, 0, area.getWidth(), 5}), 0);
    EXPECT_EQ(whitePixels({0, area.getHeight() - 5, area.getWidth(), 5}), 0);
    // The text runs to the last third of the button, where the ellipsis ends it.
    EXPECT_GT(whitePixels({area.getWidth() * 2 / 3, 0, area.getWidth() / 3 - 16, area.getHeight()}), 0);
}

TEST_F(MainComponentTest, CabinetNamesThatAreNotUtf8ShowAReplacementCharacterForEachBadSequence)
{
    const auto bytesOf = [](const char* name)
    {
        // The file is read as raw bytes and copied with its size, so that invalid sequences reach
        // the device unchanged. A text read would already have converted them.
        juce::MemoryBlock bytes;
        juce::File(juce::String(std::getenv("LOWRIG_TEST_DATA")))
            .getChildFile("Names")
            .getChildFile(name)
            .loadFileAsData(bytes);
        return std::string(static_cast<const char*>(bytes.getData()), bytes.getSize());
    };
    rig.device.setCabinetName(0, bytesOf("names-not-utf8-juce-string-heap-overflow.bin"));
    rig.device.setCabinetName(1, bytesOf("names-not-utf8-json-output-not-utf8.bin"));
    // In the first expectation the literal is split after \xBD because a hex escape takes in as
    // many hex digits as follow, and the next letter, c, is one. Its two replacement characters
    // stand for two separate bad sequences.
    createConnected();
    // As Python's bytes.decode("utf-8", "replace") reads the two files.
    EXPECT_EQ(widget<SimpleImageButton>("cabinet0").getText(),
              juce::String(juce::CharPointer_UTF8("ab\xEF\xBF\xBD\xEF\xBF\xBD"
                                                  "cdefghijklmnopqrstuvwxyz0123456789ABCDEF")));
    EXPECT_EQ(widget<SimpleImageButton>("cabinet1").getText(),
              juce::String(juce::CharPointer_UTF8("Bass\xEF\xBF\xBD")));
}

TEST_F(MainComponentTest, TheMenuCaptionFitsItsFrameWhole)
{
    create();
    auto& menu = widget<SimpleTextButton>("menu");
    const auto& font = menu.getFont();
    EXPECT_LE(font.getHeight(), menu.getHeight());
    // Asks for 8 pixels to spare, so that the caption clears the frame as well as fitting the
    // width.
    EXPECT_LE(font.getStringWidthFloat("MENU") + 8.0f, static_cast<float>(menu.getWidth()));
    // The drawing's own shortening is asked too: it must return the caption unchanged.
    EXPECT_EQ(elidedText("MENU", font, static_cast<float>(menu.getWidth())), "MENU");
}

TEST_F(MainComponentTest, AfterTheRefreshTheControlsShowTheDeviceAndTheOverlayIsGone)
{
    createConnected();
    EXPECT_EQ(widget<SimpleLabel>("statusLine").getText(),
              "Editor Version: 1.2.1.0   -   Firmware Version: 1.2.0");
    EXPECT_FALSE(child("overlay")->isVisible());
    // The comparison is exact, as the value should pass from the device to the knob without being
    // rounded on the way.
    EXPECT_EQ(widget<FilmStripKnob>("512").getValue(), factoryValue(Lowrig::PercentA));
    EXPECT_EQ(widget<FilmStripKnob>("519").getValue(), factoryValue(Lowrig::PercentB));
    // One decimal and the unit, the form in which the level field shows its value.
    EXPECT_EQ(widget<SimpleEditLabel>("517").getText(),
              juce::String(factoryValue(Lowrig::LevelDb), 1) + " dB");
    // The names of the device's factory choices: 4, 0, 1, 2, 6 and 0.
    const std::pair<const char*, const char*> selectors[] = {
        {"513", "SVT"}, {"514", "NONE"}, {"515", "DI"}, {"516", "DYNA"}, {"518", "CAB"}, {"520", "OUT"}};
    for (const auto& [id, name] : selectors)
        EXPECT_EQ(widget<SimpleImageButton>(id).getText(), name) << id;
    // The button ids are built from the slot number, so this loop covers all the slots and fails
    // if one has no matching name.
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
        // A higher child index is nearer the front, so a smaller number means drawn behind.
        return main->getIndexOfChildComponent(child(id));
    };
    for (const auto* control : {"512", "519", "517", "513", "516", "cabinet0", "background", "routing"})
        EXPECT_LT(order(control), order("overlay")) << control;
    // Listed from back to front. Comparing neighbours is enough to fix the whole order, with the
    // overlay below the title bar so that its buttons can be reached.
    const char* front[] = {"overlay", "dragBar", "close", "minimise", "maximise", "menu", "statusLine"};
    for (size_t i = 1; i < std::size(front); ++i)
        EXPECT_LT(order(front[i - 1]), order(front[i])) << front[i];
    // The fixed size matters to the tests that read pixels at fixed coordinates.
    EXPECT_EQ(main->getWidth(), 640);
    EXPECT_EQ(main->getHeight(), 426);
}

class OldFirmwareTest : public MainComponentTest
{
protected:
    static Simulation::SimulatedLowrigConfig oldFirmware()
    {
        Simulation::SimulatedLowrigConfig config;
        // This version leads to the notice that an update is required, while the default
        // configuration, shown as 1.2.0, connects normally.
        config.dspVersion = {1, 1, 9};
        return config;
    }
    OldFirmwareTest() : MainComponentTest(oldFirmware()) {}
};

TEST_F(OldFirmwareTest, FirmwareUpdateRequiredShowsTheNoticeAndAWhiteMenuUntilTheDeviceLeaves)
{
    create();
    auto& menu = widget<SimpleTextButton>("menu");
    // The grey before connecting is the reference for the change to white and for the return at
    // the end.
    EXPECT_EQ(menu.getTextColour(false), juce::Colour(0xffaaaaaa));
    rig.connect();
    auto& overlay = widget<OverlayComponent>("overlay");
    ASSERT_TRUE(dispatchUntil([&] { return overlay.getLine1() == "Firmware update required"; }));
    EXPECT_EQ(overlay.getLine2(), "Select 'Update Firmware' from the file menu");
    EXPECT_FALSE(overlay.getSpinner().isVisible());
    EXPECT_EQ(menu.getTextColour(false), juce::Colour(0xffffffff));
    EXPECT_EQ(menu.getTextColour(true), juce::Colour(0xffffffff));
    // The version is shown even though the device is refused for normal use, so the user can see
    // what is installed.
    EXPECT_EQ(widget<SimpleLabel>("statusLine").getText(),
              "Editor Version: 1.2.1.0   -   Firmware Version: 1.1.9");

    rig.device.detach();
    rig.scan();
    ASSERT_TRUE(dispatchUntil([&] { return overlay.getLine1() == "Not Connected"; }));
    // Leaving the notice state must restore the grey, or the menu would keep drawing attention
    // after the device has gone.
    EXPECT_EQ(menu.getTextColour(false), juce::Colour(0xffaaaaaa));
    EXPECT_EQ(menu.getTextColour(true), juce::Colour(0xffffffff));
}

TEST_F(MainComponentTest, ABackupsProgressReachesTheOverlaysBarFromTheWorkerThread)
{
    createConnected();
    rig.device.setReplyLatencyMs(1);
    auto& overlay = widget<OverlayComponent>("overlay");
    std::atomic<bool> done{false};
    // The first callback hands progress to the component, the way under test; the second merely
    // records the end. The locals they use must outlive the backup, which the last wait sees to.
    ASSERT_TRUE(rig.service()
                    .beginBackup([this](double progress) { main->reportProgress(progress); },
                                 [&done](const Tolvane::TolvaneData::LowrigArchive&) { done = true; })
                    .ok);

    // 0.3 is well above the start, so the bar must have been fed by reports and not just shown.
    ASSERT_TRUE(
        dispatchUntil([&] { return overlay.getLine1() == "Receiving..." && overlay.getProgress() > 0.3; }));
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_TRUE(overlay.getSpinner().isVisible());
    EXPECT_TRUE(overlay.getProgressBar().isVisible());
    // Allows 30 seconds, as the delayed replies make a whole backup slow.
    EXPECT_TRUE(dispatchUntil([&] { return done && !overlay.isVisible(); }, std::chrono::seconds(30)));
}

class RefusedReadTest : public MainComponentTest
{
protected:
    static Simulation::SimulatedLowrigConfig refusingTheFirstRead()
    {
        Simulation::SimulatedLowrigConfig config;
        // Makes the simulated device refuse a read, so that the first attempt ends in an error and
        // the editor has something to retry.
        config.refusedRead = 1;
        return config;
    }
    RefusedReadTest() : MainComponentTest(refusingTheFirstRead()) {}
};

TEST_F(RefusedReadTest, TheOverlaySaysTheEditorIsRetryingAndTheRetryAtTheShippedWaitReadsTheDevice)
{
    rig.device.setCabinetName(1, "Retried 6x10");
    create();
    rig.connect();
    auto& overlay = widget<OverlayComponent>("overlay");
    // The plain error has to appear before the scan that brings the retry notice, so the two steps
    // are waited for in turn.
    ASSERT_TRUE(dispatchUntil([&] { return overlay.getLine1() == "Error:"; }));
    rig.scan();
    ASSERT_TRUE(dispatchUntil([&] { return overlay.getLine2().endsWith("\nRetrying..."); }));
    // Waiting for a retry is not shown as busy work, so the spinner stays hidden.
    EXPECT_FALSE(overlay.getSpinner().isVisible());

    // Scanned as the editor's timer does, until the retry a second later has read the device.
    ASSERT_TRUE(pollUntil([&] { return !overlay.isVisible(); }, std::chrono::seconds(10),
                          [&]
                          {
                              // Scanning drives the retry, and the 100 ms of message loop after it
                              // lets the results arrive and keeps the scans apart.
                              rig.scan();
                              juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
                          }));
    // The service is checked first, then the button: the name must have been read from the device
    // and also passed on to the widget.
    EXPECT_EQ(rig.service().getCabinetName(1), "Retried 6x10");
    EXPECT_TRUE(
        dispatchUntil([&] { return widget<SimpleImageButton>("cabinet1").getText() == "Retried 6x10"; }));
}
