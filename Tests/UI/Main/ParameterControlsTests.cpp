/*
 * Feeds typed text, keys, wheel turns, drags and double-clicks to the controls and compares what
 * the simulated device receives with what the controls show. Each test builds the window through
 * the fixture, some before the device is connected, and sets a start value where the result
 * depends on one. Effects arrive asynchronously, so the tests dispatch messages until a condition
 * holds. That nothing was sent has no event to wait for; there they call awaitBarrier and compare
 * counts of writes.
 */
#include "SimulatedEditorRig.h"
#include "SyntheticMouse.h"
#include "UI/Overlay/OverlayComponent.h"
#include "UI/Widgets/FilmStripKnob.h"
#include "UI/Widgets/SimpleEditLabel.h"
#include "UI/Widgets/SimpleImageButton.h"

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
    field.showEditor();
    auto* editor = field.getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    // The false keeps the editor from announcing a change, so the text is committed by the Return
    // key below and by nothing else.
    editor->setText(text, false);
    editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
}

bool isWhite(juce::Colour colour)
{
    return colour.getAlpha() > 200 && colour.getBrightness() > 0.9f;
}
} // namespace

// A typed level text and what it makes the editor send: nothing when sent is empty.
struct TypedLevel
{
    const char* typed;
    // Empty covers two outcomes that flashes tells apart: "abc" is refused and flashes, while
    // "-24" is a good number that equals the present value, so it sends nothing and does not
    // flash.
    std::optional<float> sent;
    const char* shown;
    bool flashes;
};

// GoogleTest finds this by its name and argument type and prints the typed text for a failing
// case, where it would otherwise dump the bytes of the struct.
void PrintTo(const TypedLevel& c, std::ostream* os)
{
    *os << '"' << c.typed << '"';
}

// Joins the window fixture with the case as its parameter, so that every case gets a window and a
// device of its own.
class TypedLevelTest : public MainComponentTest, public testing::WithParamInterface<TypedLevel>
{
};

// Each case starts from -24 dB, the start of the jump a typo once caused.
TEST_P(TypedLevelTest, SendsTheRoundedNumberOrKeepsTheOldValue)
{
    const auto& c = GetParam();
    createConnected();
    auto& level = widget<SimpleEditLabel>("517");
    ASSERT_TRUE(main->setParameter(Lowrig::LevelDb, {ParameterValue::Float, -24.0}));
    ASSERT_TRUE(dispatchUntil([&] { return level.getText() == "-24.0 dB"; }));
    // Setting the start value writes to the device as well, so the checks below compare with this
    // count and not with zero.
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
        // The wait proves that the rounded number arrived, and the count after it that one typed
        // text makes one write and not several.
        EXPECT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::LevelDb, *c.sent); }));
        EXPECT_EQ(writesOf(Lowrig::LevelDb).size(), before + 1);
    }
    else
    {
        // A write that should not happen cannot be waited for. The barrier gives a wrongly sent
        // one time to arrive before the count is taken.
        awaitBarrier();
        EXPECT_EQ(writesOf(Lowrig::LevelDb).size(), before) << "nothing was sent";
    }
    // Checked for both outcomes: a sent number shows as rounded and limited, a refused text gives
    // way to the old value.
    EXPECT_EQ(level.getText(), c.shown);
    EXPECT_EQ(level.isFlashing(), c.flashes);
}

// The numbers take a point or a comma, a sign, spaces around them and the unit: " +7,25 dB " is
// 7.25 and rounds to 7.3. Rounding comes before display and sending, so "-0.04" gives 0.0 without
// a minus sign. Values past the top end at 12, even "1e999", which is too large for a double.
// "nan" and "0x2" are refused although the C library's strtod reads both, and "5 abc" is refused
// for what follows the number.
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
                                         TypedLevel{"1e999", 12.0f, "12.0 dB", false},
                                         TypedLevel{"0x2", std::nullopt, "-24.0 dB", true}),
                         [](const testing::TestParamInfo<TypedLevel>& param)
                         {
                             // Test names may hold only letters, digits and underscores, so the
                             // comma becomes c, the minus sign m and the rest an underscore:
                             // "-0.04" at index 6 gives Case6_m0_04.
                             std::string name;
                             for (const char* p = param.param.typed; *p != '\0'; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p))
                                             ? *p
                                             : (*p == ',' ? 'c' : (*p == '-' ? 'm' : '_'));
                             // The index keeps names unique where the typed text alone would not,
                             // and gives the empty text a name too.
                             return "Case" + std::to_string(param.index) + "_" + name;
                         });

TEST_F(MainComponentTest, TabAndFocusLossCommitTheTypedLevel)
{
    createConnected();
    auto& level = widget<SimpleEditLabel>("517");
    level.showEditor();
    auto* editor = level.getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    // Leaves the text uncommitted: no change is announced and Return is not pressed, so the write
    // awaited below can only come from the call that follows.
    editor->setText("-7,5", false);
    // What the in-place editor does when it loses the focus, to Tab or to a click elsewhere.
    static_cast<juce::Component&>(level).inputAttemptWhenModal();
    EXPECT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::LevelDb, -7.5f); }));
    EXPECT_FALSE(level.isBeingEdited());
}

TEST_F(MainComponentTest, AReportedMinusZeroShowsAsZero)
{
    createConnected();
    // This value comes in as a report and not as typed text, so the minus sign has to be dropped
    // on the way to the display too.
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
    main->parameterChanged(Lowrig::PercentA, {ParameterValue::Float, 0.62});
    // The knob's value is a fraction from 0 to 1, and its readout shows it as a percentage.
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
        // In the parameter's own unit, a fraction for the knobs and dB for the level, and added to
        // the start value each case sets.
        double delta;
    };
    const auto key = [](int code)
    {
        return [code](juce::Component& c)
        {
            c.keyPressed(juce::KeyPress(code));
        };
    };
    // Shift makes the wheel step finer: the same turn moves a knob by 0.05 without it and by 0.01
    // with it.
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
    // The 99.0 of the End key is no step but simply more than the range: -6 + 99 is cut to 12
    // where the expected value is worked out, so the case asks for the maximum.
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
        ASSERT_TRUE(dispatchUntil([&] { return deviceLatest(c.id, float(middle)); }));
        // The device having the start value is not enough. The service must hold it too, or the
        // step might be measured from the value the last case left behind.
        ASSERT_TRUE(dispatchUntil(
            [&]
            {
                ParameterValue held;
                return rig.service().getParameterValue(c.id, held).ok && held.value == float(middle);
            }));
        // Neither wait above looks at the control itself, so this gives pending updates a moment
        // to reach it before it is operated.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        c.act(*child(c.control));
        // Added up as double and narrowed to float only at the end, for comparison with the float
        // the device received.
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
    // Two pixels are one percent, so 300 pixels up pass the top from any start. The first event
    // may send 1.0; the others find the knob already at its end.
    for (const float dy : {-300.0f, -310.0f, -320.0f, -400.0f})
        knob.mouseDrag(dragEvent(knob, press, 0, dy));
    // The height stays at -400 while only the sideways distance grows, so a write here would come
    // from sideways movement.
    for (const float dx : {20.0f, 40.0f, 80.0f})
        knob.mouseDrag(dragEvent(knob, press, dx, -400.0f));
    knob.mouseUp(mouseEventAt(knob, press, press));
    ASSERT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::PercentB, 1.0f); }));
    awaitBarrier();
    const auto writes = writesOf(Lowrig::PercentB);
    EXPECT_LE(writes.size(), 1u) << "one write of 1.0, or none when the device already stood there";
}

TEST_F(MainComponentTest, ChoosingTheCurrentChoiceOrDoubleClickingAKnobAtItsDefaultSendsNothing)
{
    createConnected();
    auto& knob = widget<FilmStripKnob>("512");
    const juce::Point<float> press{30, 30};
    // Whether this first double-click sends depends on where the device's factory state has the
    // knob. Its purpose is to bring the knob to its default, so that the second one has nothing to
    // change.
    knob.mouseDoubleClick(mouseEventAt(knob, press, press, juce::ModifierKeys::leftButtonModifier, 2));
    // Accepts both outcomes of the first double-click, the default arriving or no write at all.
    ASSERT_TRUE(dispatchUntil(
        [&] { return deviceLatest(Lowrig::PercentA, 1.0f) || writesOf(Lowrig::PercentA).empty(); }));
    awaitBarrier();
    const auto afterFirst = writesOf(Lowrig::PercentA).size();
    knob.mouseDoubleClick(mouseEventAt(knob, press, press, juce::ModifierKeys::leftButtonModifier, 2));
    awaitBarrier();
    EXPECT_EQ(writesOf(Lowrig::PercentA).size(), afterFirst);
}

TEST_F(MainComponentTest, CoveredControlsTakeNeitherKeysNorTheFocus)
{
    create();
    // The window is built but no device is connected, so the overlay lies over the controls.
    ASSERT_TRUE(
        dispatchUntil([&] { return widget<OverlayComponent>("overlay").getLine1() == "Not Connected"; }));
    // Being disabled is what keeps these from taking keys or the focus; lying under the overlay
    // would stop only the mouse.
    for (const auto* id : {"512", "519", "517", "513", "520", "cabinet0"})
        EXPECT_FALSE(child(id)->isEnabled()) << id;
    // The menu and the window buttons stand in front of the overlay and must work without a
    // device.
    for (const auto* id : {"menu", "close", "maximise", "minimise"})
        EXPECT_TRUE(child(id)->isEnabled()) << id;
    rig.connect();
    ASSERT_TRUE(dispatchUntil([&] { return !child("overlay")->isVisible(); }));
    EXPECT_TRUE(child("512")->isEnabled());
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
    // 125 pixels are a quarter of the range: 0.5 + 0.25 = 0.75, and -24 + 0.75 * 36 = 3 dB.
    level.mouseDrag(dragEvent(level, press, 0, -125));
    EXPECT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::LevelDb, 3.0f); }));
    // 1000 pixels are twice the whole range, so the position is held at 1 and the level at 12 dB.
    level.mouseDrag(dragEvent(level, press, 0, -1000));
    EXPECT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::LevelDb, 12.0f); }));
}

TEST_F(MainComponentTest, DraggingKnobBToTheTopSendsOneAndTheKnobShowsItsLastPosition)
{
    createConnected();
    auto& knob = widget<FilmStripKnob>("519");
    const juce::Point<float> press{30, 30};
    knob.mouseDown(mouseEventAt(knob, press, press));
    // 400 pixels are twice the knob's range, enough to reach the top from any start.
    knob.mouseDrag(dragEvent(knob, press, 0, -400));

    EXPECT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::PercentB, 1.0f); }));
    ParameterValue held;
    EXPECT_TRUE(dispatchUntil(
        [&] { return rig.service().getParameterValue(Lowrig::PercentB, held).ok && held.value == 1.0; }));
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
    // The 20 steps below move the knob by 20 % and it has at least 50 % of room, so none of them
    // meets an end and goes unsent. The count takes in writes of every parameter, so an unrelated
    // one would upset the steps too.
    const auto before = rig.device.receivedParameters().size();
    // Each event's value arrives before the next event: none waits for the end of the drag. (Values
    // that queue up behind a slow device are merged, so the events do not come faster than that.)
    for (size_t step = 1; step <= 20; ++step)
    {
        knob.mouseDrag(dragEvent(knob, press, 0, direction * 2.0f * static_cast<float>(step)));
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
    // Moves the knob off its default first, or the double-click would have nothing to send. 100
    // pixels down are 50 steps of 1 %, hence the 0.5 below the factory value.
    knob.mouseDrag(dragEvent(knob, press, 0, 100));
    ASSERT_TRUE(
        dispatchUntil([&] { return deviceLatest(Lowrig::PercentA, factoryValue(Lowrig::PercentA) - 0.5f); }));

    knob.mouseDoubleClick(mouseEventAt(knob, press, press, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_TRUE(dispatchUntil([&] { return deviceLatest(Lowrig::PercentA, 1.0f); }));
}

TEST_F(MainComponentTest, CabinetButtonsAreEmptyBeforeTheFirstPassAndShowTheNamesAfterTheRefresh)
{
    // Set before the device connects, so that the first refresh already reads this name.
    rig.device.setCabinetName(1, "Fridge 8x10");
    create();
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
    // The button keeps the full name and only its painting shortens it, which is why the rest of
    // the test looks at pixels.
    ASSERT_EQ(button.getText(), juce::String(longName));
    const auto area = button.getBounds();
    // Taken from the window and cut to the button, so pixel (0, 0) is the button's top left corner
    // and the areas below are relative to it.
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
    EXPECT_EQ(whitePixels({0, 0, area.getWidth(), 5}), 0);
    EXPECT_EQ(whitePixels({0, area.getHeight() - 5, area.getWidth(), 5}), 0);
    // The text runs to the last third of the button, where the ellipsis ends it.
    EXPECT_GT(whitePixels({area.getWidth() * 2 / 3, 0, area.getWidth() / 3 - 16, area.getHeight()}), 0);
}

TEST_F(MainComponentTest, CabinetNamesThatAreNotUTF8ShowAReplacementCharacterForEachBadSequence)
{
    const auto bytesOf = [](const char* name)
    {
        juce::MemoryBlock bytes;
        juce::File(juce::String(std::getenv("LOWRIG_TEST_DATA")))
            .getChildFile("Names")
            .getChildFile(name)
            .loadFileAsData(bytes);
        // The size is passed along so that the bytes are taken exactly as they are in the file;
        // without it the string would end at the first zero byte.
        return std::string(static_cast<const char*>(bytes.getData()), bytes.getSize());
    };
    rig.device.setCabinetName(0, bytesOf("names-not-utf8-juce-string-heap-overflow.bin"));
    rig.device.setCabinetName(1, bytesOf("names-not-utf8-json-output-not-utf8.bin"));
    createConnected();
    // As Python's bytes.decode("utf-8", "replace") reads the two files.
    EXPECT_EQ(widget<SimpleImageButton>("cabinet0").getText(),
              juce::String(juce::CharPointer_UTF8("ab\xEF\xBF\xBD\xEF\xBF\xBD"
                                                  "cdefghijklmnopqrstuvwxyz0123456789ABCDEF")));
    EXPECT_EQ(widget<SimpleImageButton>("cabinet1").getText(),
              juce::String(juce::CharPointer_UTF8("Bass\xEF\xBF\xBD")));
}
