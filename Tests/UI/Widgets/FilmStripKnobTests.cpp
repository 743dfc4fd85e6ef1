/*
 * Drives a FilmStripKnob with synthetic mouse, wheel and key events and checks the value, the
 * callbacks, the chosen frame and the painted pixels. The fixture gives the knob a plain red strip
 * of 99 frames and collects every reported value in one list. Setting a value from code doesn't
 * report, while a gesture that changes it does, so tests set a start value, clear the list where
 * needed and then act.
 */
#include "SyntheticMouse.h"
#include "UI/Widgets/FilmStripKnob.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Frames are small squares; the knob scales them to its own size, so this needn't match the
// bounds.
constexpr int frameSize = 10;

// Every frame has the same colour, so painted pixels show where a frame lies but not which one;
// tests ask getFrameOrigin for that.
juce::Image solidStrip(int columns, int rows, juce::Colour colour = juce::Colours::red)
{
    juce::Image strip(juce::Image::ARGB, columns * frameSize, rows * frameSize, false);
    strip.clear(strip.getBounds(), colour);
    return strip;
}

class FilmStripKnobTest : public ::testing::Test
{
protected:
    FilmStripKnobTest()
    {
        knob.setBounds(0, 0, 73, 78);
        // The last argument limits how many frames are used; -1 uses all columns times rows.
        knob.setFilmStrip(solidStrip(1, 99), 1, 99, -1);
        knob.onValueChange = [this](double v)
        {
            reported.push_back(v);
        };
    }

    // Presses in the middle of the knob and drags by dy; returns the value reported.
    double dragBy(float dy, bool shift = false)
    {
        const juce::Point<float> press(36.0f, 39.0f);
        knob.mouseDown(mouseEventAt(knob, press, press));
        knob.mouseDrag(dragEvent(knob, press, 0.0f, dy, shift));
        return reported.empty() ? -1.0 : reported.back();
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    FilmStripKnob knob;
    std::vector<double> reported;
};
} // namespace

TEST_F(FilmStripKnobTest, ValueChoosesTheNearestFrameOfTheColumn)
{
    // The value is scaled to the last frame index, 98, and rounded: 0.25 gives 24.5, which becomes
    // frame 25. Values outside the range pick the first or last frame.
    const std::pair<double, int> cases[] = {{0.0, 0}, {1.0, 98}, {0.5, 49}, {0.25, 25}, {1.7, 98}, {-0.3, 0}};
    for (const auto& [value, frame] : cases)
    {
        knob.setValue(value);
        EXPECT_EQ(knob.getFrameOrigin(), juce::Point<int>(0, frame * frameSize)) << value;
    }
}

// Only the choice of frame is limited to the range; the stored value is kept as given.
TEST_F(FilmStripKnobTest, ValueOutsideTheRangeIsKeptUnclamped)
{
    knob.setValue(1.7);
    EXPECT_DOUBLE_EQ(knob.getValue(), 1.7);
    EXPECT_TRUE(reported.empty()) << "setValue does not report";
}

TEST_F(FilmStripKnobTest, GridStripsAreReadRowByRow)
{
    // Six frames numbered along the rows: 1.0 is frame 5, at column 2 of row 1, and 0.6 is 0.6 * 5
    // = frame 3, at column 0 of row 1.
    knob.setFilmStrip(solidStrip(3, 2), 3, 2, -1);
    EXPECT_EQ(knob.getFrameCount(), 6);
    knob.setValue(1.0);
    EXPECT_EQ(knob.getFrameOrigin(), juce::Point<int>(2 * frameSize, frameSize));
    knob.setValue(0.6);
    EXPECT_EQ(knob.getFrameOrigin(), juce::Point<int>(0, frameSize));

    // With four frames in use, the top value is frame 3 rather than 5.
    knob.setFilmStrip(solidStrip(3, 2), 3, 2, 4);
    knob.setValue(1.0);
    EXPECT_EQ(knob.getFrameOrigin(), juce::Point<int>(0, frameSize)) << "only the first four frames are used";
}

TEST_F(FilmStripKnobTest, FrameFollowsTheRange)
{
    // -6 lies 18 above the minimum of a range of 36, which is half way and so frame 49.
    knob.setRange(-24.0, 12.0);
    knob.setValue(-6.0);
    EXPECT_EQ(knob.getFrameOrigin().y, 49 * frameSize);
}

TEST_F(FilmStripKnobTest, DragArithmetic)
{
    struct Case
    {
        double start;
        float dy;
        bool shift;
        double expected;
    };
    // A full range takes 200 pixels, or 1000 with Shift, and upward movement is negative. So 200
    // pixels with Shift give 0.2, and 50 pixels down from 0.5 give 0.25. Movement is rounded to
    // whole pixels first: 0.6 becomes 1 pixel, which is 0.005.
    const Case cases[] = {
        {0.0, -200.0f, false, 1.0}, {0.0, -300.0f, false, 1.0}, {0.0, -100.0f, false, 0.5},
        {0.0, -1000.0f, true, 1.0}, {0.0, -200.0f, true, 0.2},  {0.5, 50.0f, false, 0.25},
        {0.5, -0.6f, false, 0.505},
    };
    for (const auto& c : cases)
    {
        knob.setValue(c.start);
        reported.clear();
        EXPECT_NEAR(dragBy(c.dy, c.shift), c.expected, 1e-12) << c.start << " " << c.dy << " " << c.shift;
        EXPECT_EQ(reported.size(), 1u);
        EXPECT_NEAR(knob.getValue(), c.expected, 1e-12);
    }
}

TEST_F(FilmStripKnobTest, ADragReportsOnlyTheEventsThatChangeTheValue)
{
    // From the bottom downwards, then up through the top and on: only the changes are reported.
    knob.setValue(0.0);
    const juce::Point<float> press(36.0f, 39.0f);
    knob.mouseDown(mouseEventAt(knob, press, press));
    // Distances count from the press, not from the previous event. The two downward moves stay at
    // 0, -100 gives 0.5, -100.4 rounds to the same pixel, -200 gives 1.0, and the last two are
    // held there.
    for (const float dy : {10.0f, 20.0f, -100.0f, -100.4f, -200.0f, -220.0f, -400.0f})
        knob.mouseDrag(dragEvent(knob, press, 0.0f, dy));
    EXPECT_EQ(reported, (std::vector<double>{0.5, 1.0}));
    EXPECT_TRUE(knob.isBeingEdited());
    knob.mouseUp(mouseEventAt(knob, press, press));
    EXPECT_FALSE(knob.isBeingEdited());
}

TEST_F(FilmStripKnobTest, AStepRoundsEveryGestureToWholeSteps)
{
    knob.setStep(0.01);
    knob.setValue(0.5);
    // Two pixels at 200 per range are one step; less than half a pixel is no move at all.
    EXPECT_DOUBLE_EQ(dragBy(-0.4f), -1.0) << "a move inside the step reports nothing";
    EXPECT_NEAR(dragBy(-2.0f), 0.51, 1e-12);
    EXPECT_NEAR(knob.getValue(), 0.51, 1e-12);
}

TEST_F(FilmStripKnobTest, TheWheelAndTheKeysStepTheValue)
{
    struct Case
    {
        const char* gesture;
        std::function<void()> act;
        double expected;
    };
    // With a step of 0.01 a delta of 0.2 moves the value by five steps, and by a single step when
    // Shift is held.
    const auto wheel = [this](float deltaY, bool shift)
    {
        juce::MouseWheelDetails details{};
        details.deltaY = deltaY;
        const auto modifiers = shift ? juce::ModifierKeys::shiftModifier : 0;
        knob.mouseWheelMove(mouseEventAt(knob, {5, 5}, {5, 5}, juce::ModifierKeys(modifiers)), details);
    };
    // Returns a function instead of pressing the key now, so that the press happens in the loop,
    // after the value is reset to 0.5.
    const auto key = [this](int code)
    {
        return [this, code]
        {
            knob.keyPressed(juce::KeyPress(code));
        };
    };
    // Arrow keys move one step of 0.01, page keys ten, and Home and End go straight to the ends of
    // the range.
    const Case cases[] = {
        {"wheel up", [&] { wheel(0.2f, false); }, 0.55},
        {"wheel down", [&] { wheel(-0.2f, false); }, 0.45},
        {"wheel up with Shift", [&] { wheel(0.2f, true); }, 0.51},
        {"up", key(juce::KeyPress::upKey), 0.51},
        {"right", key(juce::KeyPress::rightKey), 0.51},
        {"down", key(juce::KeyPress::downKey), 0.49},
        {"left", key(juce::KeyPress::leftKey), 0.49},
        {"page up", key(juce::KeyPress::pageUpKey), 0.6},
        {"page down", key(juce::KeyPress::pageDownKey), 0.4},
        {"home", key(juce::KeyPress::homeKey), 0.0},
        {"end", key(juce::KeyPress::endKey), 1.0},
    };
    knob.setStep(0.01);
    for (const auto& c : cases)
    {
        knob.setValue(0.5);
        reported.clear();
        c.act();
        EXPECT_NEAR(knob.getValue(), c.expected, 1e-12) << c.gesture;
        // A gesture must report exactly once, even when it covers several steps.
        ASSERT_EQ(reported.size(), 1u) << c.gesture;
        EXPECT_NEAR(reported.back(), c.expected, 1e-12) << c.gesture;
    }

    // At the top of the range further upward gestures change nothing and therefore must stay
    // silent.
    knob.setValue(1.0);
    reported.clear();
    knob.keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    knob.keyPressed(juce::KeyPress(juce::KeyPress::endKey));
    wheel(0.2f, false);
    EXPECT_TRUE(reported.empty()) << "a knob at its end sends nothing more";
}

TEST_F(FilmStripKnobTest, TheReadoutShowsWhileDraggedHoveredOrFocused)
{
    knob.valueToText = [](double v)
    {
        return juce::String(juce::roundToInt(v * 100)) + " %";
    };
    knob.setValue(0.62);
    EXPECT_EQ(knob.getReadoutText(), "62 %");
    EXPECT_FALSE(knob.isShowingReadout());

    const juce::Point<float> press(36.0f, 39.0f);
    // Hover and press are tried separately. The press comes after the pointer has left, so the
    // readout seen then is due to the press alone.
    knob.mouseEnter(mouseEventAt(knob, press, press, {}));
    EXPECT_TRUE(knob.isShowingReadout());
    knob.mouseExit(mouseEventAt(knob, press, press, {}));
    EXPECT_FALSE(knob.isShowingReadout());
    knob.mouseDown(mouseEventAt(knob, press, press));
    EXPECT_TRUE(knob.isShowingReadout());
    knob.mouseUp(mouseEventAt(knob, press, press));
    EXPECT_FALSE(knob.isShowingReadout());

    // The readout is drawn on the knob: its middle is no longer the frame's colour.
    const auto middle = [this]
    {
        juce::Image image(juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
        juce::Graphics g(image);
        knob.paintEntireComponent(g, false);
        return image.getPixelAt(36, 39);
    };
    EXPECT_EQ(middle(), juce::Colours::red);
    knob.mouseEnter(mouseEventAt(knob, press, press, {}));
    EXPECT_NE(middle(), juce::Colours::red);
}

TEST_F(FilmStripKnobTest, ScreenReadersHearASliderWithTheReadout)
{
    knob.setTitle("Percent A");
    knob.setStep(0.01);
    knob.valueToText = [](double v)
    {
        return juce::String(juce::roundToInt(v * 100)) + " %";
    };
    knob.setValue(0.25);
    // JUCE gives a handler only to a component in a window.
    knob.addToDesktop(0);
    auto* handler = knob.getAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::slider);
    EXPECT_EQ(handler->getTitle(), "Percent A");
    ASSERT_NE(handler->getValueInterface(), nullptr);
    EXPECT_EQ(handler->getValueInterface()->getCurrentValueAsString(), "25 %");
    // A value set through accessibility counts as a user's gesture: 0.754 is rounded to the step,
    // giving 0.75, and is reported, unlike a plain setValue.
    handler->getValueInterface()->setValue(0.754);
    EXPECT_NEAR(knob.getValue(), 0.75, 1e-12);
    EXPECT_EQ(reported.size(), 1u);
    knob.removeFromDesktop();
}

TEST_F(FilmStripKnobTest, HorizontalMovementIsIgnored)
{
    knob.setValue(0.5);
    const juce::Point<float> press(36.0f, 39.0f);
    knob.mouseDown(mouseEventAt(knob, press, press));
    // 150 pixels to the side would be three quarters of the range if horizontal distance counted.
    knob.mouseDrag(dragEvent(knob, press, 150.0f, 0.0f));
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.5);
}

TEST_F(FilmStripKnobTest, DragScalesWithTheRange)
{
    knob.setRange(-24.0, 12.0);
    knob.setValue(-24.0);
    // Half of the 200-pixel travel is half of the range of 36: -24 + 18 = -6.
    EXPECT_NEAR(dragBy(-100.0f), -6.0, 1e-12);
}

TEST_F(FilmStripKnobTest, DoubleClickCallsItsCallback)
{
    int doubleClicks = 0;
    knob.onDoubleClick = [&]
    {
        ++doubleClicks;
    };
    const juce::Point<float> press(36.0f, 39.0f);
    // The last argument is the click count that the event carries.
    knob.mouseDoubleClick(mouseEventAt(knob, press, press, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ(doubleClicks, 1);
}

TEST_F(FilmStripKnobTest, SquareFramesAreDrawnAsWideAsTheKnobAndCentredVertically)
{
    // In a knob of 73 by 78 the frame is drawn 73 by 73. The 5 spare rows leave 2 above it, so it
    // covers rows 2 to 74 and rows 1 and 75 stay transparent.
    const auto snapshot = knob.createComponentSnapshot(knob.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(snapshot.getPixelAt(36, 1).getAlpha(), 0);
    EXPECT_EQ(snapshot.getPixelAt(36, 2), juce::Colours::red);
    EXPECT_EQ(snapshot.getPixelAt(0, 40), juce::Colours::red);
    EXPECT_EQ(snapshot.getPixelAt(71, 73), juce::Colours::red);
    EXPECT_EQ(snapshot.getPixelAt(36, 75).getAlpha(), 0);
}

TEST_F(FilmStripKnobTest, KnobWiderThanItsFramesIsDrawnAsHighAsTheKnob)
{
    // Here the height is the limit: the frame becomes 40 by 40, and (90 - 40) / 2 = 25 puts it in
    // columns 25 to 64.
    knob.setBounds(0, 0, 90, 40);
    const auto snapshot = knob.createComponentSnapshot(knob.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(snapshot.getPixelAt(24, 20).getAlpha(), 0);
    EXPECT_EQ(snapshot.getPixelAt(25, 20), juce::Colours::red);
    EXPECT_EQ(snapshot.getPixelAt(64, 39), juce::Colours::red);
    EXPECT_EQ(snapshot.getPixelAt(65, 20).getAlpha(), 0);
}

// A knob must be usable before it gets its strip; it stays transparent.
TEST_F(FilmStripKnobTest, KnobWithoutStripDrawsNothing)
{
    FilmStripKnob bare;
    bare.setBounds(0, 0, 20, 20);
    bare.setValue(0.5);
    const auto snapshot = bare.createComponentSnapshot(bare.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(snapshot.getPixelAt(10, 10).getAlpha(), 0);
}
