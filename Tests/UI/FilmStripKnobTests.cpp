/*
 * Tests a knob that draws one frame of an image strip for its value, by reading the frame it
 * picks, the values it reports and the pixels it paints. The fixture gives the knob 99 frames in
 * one column and collects what onValueChange delivers in a list. Drag tests set a start value
 * first, then send a synthetic press followed by a drag, so the result counts from that start.
 */
#include "SyntheticMouse.h"
#include "UI/Widgets/FilmStripKnob.h"

#include <gtest/gtest.h>

namespace
{
constexpr int frameSize = 10;

juce::Image solidStrip(int columns, int rows, juce::Colour colour = juce::Colours::red)
{
    // The last argument leaves the pixels uninitialised, so the clear on the next line has to
    // cover the whole strip.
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
        // A count of -1 uses all cells of the grid; the 3 by 2 strip further down gives 6 that
        // way.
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
        // -1 means that nothing was reported; it lies outside the default range of 0 to 1, so no
        // expected value here matches it.
        return reported.empty() ? -1.0 : reported.back();
    }

    // Declared before the knob so that JUCE is running when the knob is built and still running
    // when it is destroyed.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    FilmStripKnob knob;
    std::vector<double> reported;
};
} // namespace

TEST_F(FilmStripKnobTest, ValueChoosesTheNearestFrameOfTheColumn)
{
    // The last frame is 98, so 0.25 falls on 24.5 and rounds up to 25. Values beyond the range
    // show the first or last frame.
    const std::pair<double, int> cases[] = {{0.0, 0}, {1.0, 98}, {0.5, 49}, {0.25, 25}, {1.7, 98}, {-0.3, 0}};
    for (const auto& [value, frame] : cases)
    {
        knob.setValue(value);
        EXPECT_EQ(knob.getFrameOrigin(), juce::Point<int>(0, frame * frameSize)) << value;
    }
}

TEST_F(FilmStripKnobTest, ValueOutsideTheRangeIsKeptUnclamped)
{
    knob.setValue(1.7);
    EXPECT_DOUBLE_EQ(knob.getValue(), 1.7);
    EXPECT_TRUE(reported.empty()) << "setValue does not report";
}

TEST_F(FilmStripKnobTest, GridStripsAreReadRowByRow)
{
    knob.setFilmStrip(solidStrip(3, 2), 3, 2, -1);
    EXPECT_EQ(knob.getFrameCount(), 6);
    knob.setValue(1.0);
    EXPECT_EQ(knob.getFrameOrigin(), juce::Point<int>(2 * frameSize, frameSize));
    // 0.6 of the way through frames 0 to 5 is frame 3, the first one of the second row.
    knob.setValue(0.6);
    EXPECT_EQ(knob.getFrameOrigin(), juce::Point<int>(0, frameSize));

    knob.setFilmStrip(solidStrip(3, 2), 3, 2, 4);
    knob.setValue(1.0);
    EXPECT_EQ(knob.getFrameOrigin(), juce::Point<int>(0, frameSize)) << "only the first four frames are used";
}

TEST_F(FilmStripKnobTest, FrameFollowsTheRange)
{
    knob.setRange(-24.0, 12.0);
    // -6 lies 18 above the minimum in a range of 36, so the knob shows the middle frame, 49.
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
    // Moving up raises the value: 200 pixels cover the full range, or 1000 with shift. The last
    // two cases show the rounding: 0.4 pixels change nothing, while 0.6 count as one whole pixel,
    // 1/200 = 0.005.
    const Case cases[] = {
        {0.0, -200.0f, false, 1.0}, {0.0, -300.0f, false, 1.0}, {0.0, -100.0f, false, 0.5},
        {0.0, -1000.0f, true, 1.0}, {0.0, -200.0f, true, 0.2},  {0.0, 50.0f, false, 0.0},
        {0.5, 50.0f, false, 0.25},  {0.5, -0.4f, false, 0.5},   {0.5, -0.6f, false, 0.505},
    };
    for (const auto& c : cases)
    {
        knob.setValue(c.start);
        // Drops the reports of the case before, as exactly one is expected from this drag.
        reported.clear();
        EXPECT_NEAR(dragBy(c.dy, c.shift), c.expected, 1e-12) << c.start << " " << c.dy << " " << c.shift;
        EXPECT_EQ(reported.size(), 1u);
        EXPECT_NEAR(knob.getValue(), c.expected, 1e-12);
    }
}

TEST_F(FilmStripKnobTest, EveryDragEventReportsEvenWithoutChange)
{
    const juce::Point<float> press(36.0f, 39.0f);
    knob.mouseDown(mouseEventAt(knob, press, press));
    // The offsets 10, 20 and 30 count from the press and pull down from 0, so the value stays at
    // the minimum.
    for (int i = 1; i <= 3; ++i)
        knob.mouseDrag(dragEvent(knob, press, 0.0f, 10.0f * float(i)));
    EXPECT_EQ(reported, (std::vector<double>{0.0, 0.0, 0.0}));
}

TEST_F(FilmStripKnobTest, HorizontalMovementIsIgnored)
{
    knob.setValue(0.5);
    const juce::Point<float> press(36.0f, 39.0f);
    knob.mouseDown(mouseEventAt(knob, press, press));
    knob.mouseDrag(dragEvent(knob, press, 150.0f, 0.0f));
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.5);
}

TEST_F(FilmStripKnobTest, DragScalesWithTheRange)
{
    knob.setRange(-24.0, 12.0);
    knob.setValue(-24.0);
    // 100 of 200 pixels is half the range of 36, so -24 rises by 18 to -6.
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
    knob.mouseDoubleClick(mouseEventAt(knob, press, press, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ(doubleClicks, 1);
}

TEST_F(FilmStripKnobTest, SquareFramesAreDrawnAsWideAsTheKnobAndCentredVertically)
{
    // A 73 pixel square in a height of 78 leaves 5 rows over: 2 above and 3 below, so the red runs
    // from row 2 to row 74.
    const auto snapshot = knob.createComponentSnapshot(knob.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(snapshot.getPixelAt(36, 1).getAlpha(), 0);
    EXPECT_EQ(snapshot.getPixelAt(36, 2), juce::Colours::red);
    EXPECT_EQ(snapshot.getPixelAt(0, 40), juce::Colours::red);
    EXPECT_EQ(snapshot.getPixelAt(71, 73), juce::Colours::red);
    EXPECT_EQ(snapshot.getPixelAt(36, 75).getAlpha(), 0);
}

TEST_F(FilmStripKnobTest, KnobWiderThanItsFramesIsDrawnAsHighAsTheKnob)
{
    knob.setBounds(0, 0, 90, 40);
    // The frame is now 40 pixels square and starts at (90 - 40) / 2 = 25, so it covers columns 25
    // to 64.
    const auto snapshot = knob.createComponentSnapshot(knob.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(snapshot.getPixelAt(24, 20).getAlpha(), 0);
    EXPECT_EQ(snapshot.getPixelAt(25, 20), juce::Colours::red);
    EXPECT_EQ(snapshot.getPixelAt(64, 39), juce::Colours::red);
    EXPECT_EQ(snapshot.getPixelAt(65, 20).getAlpha(), 0);
}

TEST_F(FilmStripKnobTest, KnobWithoutStripDrawsNothing)
{
    FilmStripKnob bare;
    bare.setBounds(0, 0, 20, 20);
    bare.setValue(0.5);
    const auto snapshot = bare.createComponentSnapshot(bare.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(snapshot.getPixelAt(10, 10).getAlpha(), 0);
}
