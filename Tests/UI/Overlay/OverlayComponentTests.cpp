/*
 * Checks a status overlay and its busy spinner without opening a window: bounds and state are read
 * through getters, and painting is judged from snapshots. The fixture gives the overlay a fixed
 * size of 640 by 426, on which the expected rectangles and sampled pixels depend. Taking a
 * snapshot runs the paint code, so it also stands in for the next paint where the pending focus is
 * tested.
 */
#include "UI/Overlay/OverlayComponent.h"

#include <gtest/gtest.h>

namespace
{
class OverlayComponentTest : public ::testing::Test
{
protected:
    OverlayComponentTest() { overlay.setBounds(0, 0, 640, 426); }

    // Declared before the overlay, so JUCE is running before the component is built and until
    // after it is destroyed.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    OverlayComponent overlay;
};
} // namespace

TEST_F(OverlayComponentTest, LayoutOfTheWindowSizedOverlay)
{
    EXPECT_EQ(overlay.getPanelArea(), juce::Rectangle<int>(120, 113, 400, 200));
    EXPECT_EQ(overlay.getLine1Area(), juce::Rectangle<int>(120, 63, 400, 200));
    EXPECT_EQ(overlay.getLine2Area(), juce::Rectangle<int>(120, 98, 400, 200));
    EXPECT_EQ(overlay.getSpinner().getBounds(), juce::Rectangle<int>(296, 214, 48, 48));
    EXPECT_EQ(overlay.getProgressBar().getBounds(), juce::Rectangle<int>(170, 189, 300, 10));
}

TEST_F(OverlayComponentTest, TextSplitsAtTheFirstLineFeed)
{
    const struct
    {
        const char* text;
        const char* line1;
        const char* line2;
    } cases[] = {
        {"Update Complete\nPlease disconnect/reconnect power supply", "Update Complete",
         "Please disconnect/reconnect power supply"},
        {"Not Connected", "Not Connected", ""},
        {"Error:\nfirst\nsecond", "Error:", "first\nsecond"},
        {"", "", ""},
    };
    for (const auto& c : cases)
    {
        overlay.setText(c.text, false);
        EXPECT_EQ(overlay.getLine1(), c.line1) << c.text;
        EXPECT_EQ(overlay.getLine2(), c.line2) << c.text;
    }
}

TEST_F(OverlayComponentTest, NegativeProgressHidesTheBar)
{
    EXPECT_FALSE(overlay.getProgressBar().isVisible()) << "hidden from the start";
    // Zero is real progress and shows an empty bar; only a negative value hides it.
    overlay.setProgress(0.0);
    EXPECT_TRUE(overlay.getProgressBar().isVisible());
    EXPECT_EQ(overlay.getProgress(), 0.0);
    overlay.setProgress(0.5);
    EXPECT_EQ(overlay.getProgress(), 0.5);
    overlay.setProgress(-1.0);
    EXPECT_FALSE(overlay.getProgressBar().isVisible());
}

TEST_F(OverlayComponentTest, SpinnerAndOverlayVisibility)
{
    overlay.setSpinnerVisible(false);
    EXPECT_FALSE(overlay.getSpinner().isVisible());
    overlay.setSpinnerVisible(true);
    EXPECT_TRUE(overlay.getSpinner().isVisible());
    overlay.setShown(false);
    EXPECT_FALSE(overlay.isVisible());
    overlay.setShown(true);
    EXPECT_TRUE(overlay.isVisible());
}

TEST_F(OverlayComponentTest, ShowingTakesTheFocusOnceAtTheNextPaint)
{
    EXPECT_TRUE(overlay.getWantsKeyboardFocus());
    // Hidden first, so that the next call is a real change from hidden to shown, which is what
    // makes the focus pending.
    overlay.setShown(false);
    EXPECT_FALSE(overlay.isFocusPending());
    overlay.setShown(true);
    EXPECT_TRUE(overlay.isFocusPending());
    overlay.createComponentSnapshot(overlay.getLocalBounds());
    EXPECT_FALSE(overlay.isFocusPending());
}

TEST_F(OverlayComponentTest, PaintsTheCoverThePanelAndTheText)
{
    overlay.setText("Not Connected", false);
    // The spinner's bounds lie within the area scanned for white below; hidden, it leaves that
    // area to the text.
    overlay.setSpinnerVisible(false);
    const auto snapshot = overlay.createComponentSnapshot(overlay.getLocalBounds());
    // Left of the panel, which starts at x = 120, so only the cover is painted here. The colour
    // may be off by one because it is stored multiplied by its alpha and rounded.
    const auto cover = snapshot.getPixelAt(5, 5);
    EXPECT_EQ(cover.getAlpha(), 0xbb);
    EXPECT_NEAR(cover.getRed(), 0x33, 1);
    // Inside the panel the black panel lies over the grey cover.
    EXPECT_NEAR(snapshot.getPixelAt(320, 300).getAlpha(), 0xbb + (0xff - 0xbb) * 0xbb / 0xff, 2);

    int white = 0;
    for (int y = 63; y < 263; ++y)
        for (int x = 120; x < 520; ++x)
            if (snapshot.getPixelAt(x, y).getBrightness() > 0.9f)
                ++white;
    EXPECT_GT(white, 100) << "line 1 is drawn in white";
}

TEST(BusySpinner, BrightestSegmentTurnsWithTheStepAndTheOthersFade)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    BusySpinner spinner;
    const auto light = juce::Colours::lightgrey.withAlpha(0.7f);
    const auto dark = juce::Colours::darkgrey.withAlpha(0.7f);
    EXPECT_EQ(spinner.getStep(), 0);
    EXPECT_EQ(spinner.getSegmentColour(0), light);
    // Twelve segments fade over eleven steps: segment 1 keeps 10/11 of the light colour, and
    // segment 11 keeps none and is fully dark.
    EXPECT_EQ(spinner.getSegmentColour(1), dark.interpolatedWith(light, 10.0f / 11.0f));
    EXPECT_EQ(spinner.getSegmentColour(11), dark);
}

TEST(BusySpinner, SegmentZeroPointsUpAndSegmentOneIsThirtyDegreesCounterClockwise)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    BusySpinner spinner;
    spinner.setBounds(0, 0, 48, 48);
    const auto snapshot = spinner.createComponentSnapshot(spinner.getLocalBounds());

    // Middle of a segment: 0.7 of the radius out from the centre.
    const auto sample = [&](float degrees)
    {
        const auto p = juce::Point<float>(24.0f, 24.0f)
                           .getPointOnCircumference(24.0f * 0.7f, juce::degreesToRadians(degrees));
        return snapshot.getPixelAt(juce::roundToInt(p.x), juce::roundToInt(p.y));
    };
    const auto up = sample(0.0f);
    const auto next = sample(-30.0f);
    // Thirty degrees clockwise is the same place as 330 counter-clockwise, which is segment 11,
    // the darkest.
    const auto last = sample(30.0f);
    EXPECT_NEAR(up.getBrightness(), juce::Colours::lightgrey.getBrightness(), 0.02f);
    EXPECT_GT(up.getBrightness(), next.getBrightness());
    EXPECT_GT(next.getBrightness(), last.getBrightness());
    EXPECT_NEAR(up.getAlpha(), 0.7f * 255.0f, 3.0f);
}
