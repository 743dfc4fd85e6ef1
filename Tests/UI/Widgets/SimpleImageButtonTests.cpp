/*
 * Checks the image button, the text button, the label and the eliding of text without opening a
 * window. Synthetic mouse events go straight to the handlers, and the drawing is read back as
 * pixels from component snapshots. Clicks are counted by the fixture's callbacks, and GoogleTest
 * builds a new fixture for each test, so both counters start at zero. Drawn text is judged by
 * counting pixels near its colour, because smoothed glyph edges seldom have the exact colour.
 */
#include "SyntheticMouse.h"
#include "UI/Widgets/ElidedText.h"
#include "UI/Widgets/SimpleLabel.h"
#include "UI/Widgets/SimpleTextButton.h"

#include <gtest/gtest.h>

namespace
{
juce::Image solid(juce::Colour colour)
{
    // The last argument leaves the pixels uncleared, so the fill on the next line is what gives
    // them defined values.
    juce::Image image(juce::Image::ARGB, 8, 8, false);
    image.clear(image.getBounds(), colour);
    return image;
}

class SimpleImageButtonTest : public ::testing::Test
{
protected:
    SimpleImageButtonTest()
    {
        button.setBounds(0, 0, 40, 20);
        button.onClick = [this]
        {
            ++clicks;
        };
        button.onDoubleClick = [this]
        {
            ++doubleClicks;
        };
    }

    void press() { button.mouseDown(mouseEventAt(button, centre, centre)); }
    // The second point stays at the centre, where press() went down, even when the release itself
    // lies elsewhere.
    void release(juce::Point<float> at) { button.mouseUp(mouseEventAt(button, at, centre)); }
    juce::Colour centrePixel()
    {
        // (20, 10) is the middle of the 40 x 20 bounds set in the constructor; a test that resizes
        // the button has to pick its own pixel.
        return button.createComponentSnapshot(button.getLocalBounds()).getPixelAt(20, 10);
    }

    // Has to stay above the button: members are built in order and destroyed in reverse, so JUCE
    // is running for the button's whole life.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Red is the normal image and blue the down image, so one pixel tells which of them is drawn.
    SimpleImageButton button{solid(juce::Colours::red), solid(juce::Colours::blue)};
    const juce::Point<float> centre{20.0f, 10.0f};
    int clicks = 0;
    int doubleClicks = 0;
};

// Counts pixels close to `colour` in `image`.
int pixelsNear(const juce::Image& image, juce::Colour colour)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt(x, y);
            // The alpha limit leaves out the clear background and faint glyph edges. For pure red
            // (255, 0, 0) a pixel counts with red from 216 up and green and blue up to 39.
            if (p.getAlpha() > 200 && std::abs(p.getRed() - colour.getRed()) < 40 &&
                std::abs(p.getGreen() - colour.getGreen()) < 40 &&
                std::abs(p.getBlue() - colour.getBlue()) < 40)
                ++count;
        }
    return count;
}
} // namespace

TEST_F(SimpleImageButtonTest, ReleaseAfterPressClicksOnce)
{
    press();
    release(centre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(SimpleImageButtonTest, ReleaseOutsideTheButtonStillClicks)
{
    press();
    // This point is above and to the right of the 40 x 20 button. The press alone decides the
    // click, not the place of the release.
    release({300.0f, -50.0f});
    EXPECT_EQ(clicks, 1);
}

TEST_F(SimpleImageButtonTest, ReleaseWithoutPressDoesNotClick)
{
    // One release comes before the press and one after the press is used up; neither may count,
    // which leaves the single matched pair.
    release(centre);
    press();
    release(centre);
    release(centre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(SimpleImageButtonTest, DoubleClickCallsItsCallbackBesideTheClicks)
{
    press();
    release(centre);
    press();
    // The double-click arrives between the second press and its release. It must not use up that
    // press, so the release still makes the second click.
    button.mouseDoubleClick(mouseEventAt(button, centre, centre, juce::ModifierKeys::leftButtonModifier, 2));
    release(centre);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(doubleClicks, 1);
}

TEST_F(SimpleImageButtonTest, DrawsTheDownImageWhileHighlighted)
{
    EXPECT_EQ(centrePixel(), juce::Colours::red);
    press();
    EXPECT_TRUE(button.isHighlighted());
    EXPECT_EQ(centrePixel(), juce::Colours::blue);
    release(centre);
    EXPECT_EQ(centrePixel(), juce::Colours::red);
}

TEST_F(SimpleImageButtonTest, HighlightRules)
{
    button.setHighlightWhenDown(false);
    press();
    EXPECT_FALSE(button.isHighlighted());
    release(centre);
    // Forcing the highlight works without a press and although highlighting on press is still
    // switched off, and it selects the down image too.
    button.setForceHighlight(true);
    EXPECT_TRUE(button.isHighlighted());
    EXPECT_EQ(centrePixel(), juce::Colours::blue);
}

TEST_F(SimpleImageButtonTest, ImagesCoverTheBoundsKeepingTheirShape)
{
    juce::Image tall(juce::Image::ARGB, 4, 8, true);
    tall.clear({0, 0, 4, 4}, juce::Colours::red);
    tall.clear({0, 4, 4, 4}, juce::Colours::blue);
    button.setImages(tall, tall);
    button.setBounds(0, 0, 20, 20);
    // Scaled to 20 x 40 and centred: the middle of the button is where the halves meet.
    const auto snapshot = button.createComponentSnapshot(button.getLocalBounds());
    // The scale is 5, the larger of 20/4 and 20/8, and 10 rows are cut off at the top. Row 2
    // therefore shows source row 2 (12/5), in the red half, and row 17 shows source row 5 (27/5),
    // in the blue half.
    EXPECT_EQ(snapshot.getPixelAt(10, 2), juce::Colours::red);
    EXPECT_EQ(snapshot.getPixelAt(10, 17), juce::Colours::blue);
}

TEST_F(SimpleImageButtonTest, TextButtonDrawsOnlyItsTextInTheHighlightedColourWhilePressed)
{
    SimpleTextButton text("MENU");
    text.setBounds(0, 0, 80, 30);
    text.setFont(juce::Font(24.0f));
    // Red and lime differ fully in two channels, so no pixel can be counted as near both.
    text.setTextColours(juce::Colours::red, juce::Colours::lime);
    EXPECT_EQ(text.getText(), "MENU");

    const auto normal = text.createComponentSnapshot(text.getLocalBounds());
    EXPECT_GT(pixelsNear(normal, juce::Colours::red), 20);
    EXPECT_EQ(pixelsNear(normal, juce::Colours::lime), 0);

    const juce::Point<float> at(40.0f, 15.0f);
    // No release follows, so the next snapshot is taken with the button still held.
    text.mouseDown(mouseEventAt(text, at, at));
    const auto pressed = text.createComponentSnapshot(text.getLocalBounds());
    EXPECT_GT(pixelsNear(pressed, juce::Colours::lime), 20);
    EXPECT_EQ(pixelsNear(pressed, juce::Colours::red), 0);
    EXPECT_EQ(pressed.getPixelAt(1, 1).getAlpha(), 0) << "no image behind the text";
}

TEST_F(SimpleImageButtonTest, LabelShowsItsText)
{
    SimpleLabel label("Editor Version");
    label.setBounds(0, 0, 200, 16);
    label.setFont(juce::Font(10.0f));
    label.setTextColours(juce::Colour(0xffcccccc), juce::Colour(0xffcccccc));
    EXPECT_EQ(label.getText(), "Editor Version");
    EXPECT_GT(pixelsNear(label.createComponentSnapshot(label.getLocalBounds()), juce::Colour(0xffcccccc)),
              10);
}

TEST(ElidedText, ALongTextEndsInAnEllipsisAtTheLongestStartThatFits)
{
    const juce::Font font(14.0f);
    // The ellipsis is a single character, which is why dropping one character below gives back the
    // kept part of the name.
    const juce::String ellipsis(juce::CharPointer_UTF8("\xe2\x80\xa6"));
    const juce::String name("A Very Long Cabinet Name Of A Famous Studio Room");
    EXPECT_EQ(elidedText("Basement 4x10", font, 300.0f), "Basement 4x10");
    // A width exactly equal to the text's own still counts as fitting.
    EXPECT_EQ(elidedText(name, font, font.getStringWidthFloat(name)), name);

    for (const float width : {40.0f, 120.0f, 200.0f})
    {
        const auto shown = elidedText(name, font, width);
        ASSERT_TRUE(shown.endsWith(ellipsis)) << shown;
        EXPECT_LE(font.getStringWidthFloat(shown), width) << shown;
        const auto kept = shown.dropLastCharacters(1);
        EXPECT_TRUE(name.startsWith(kept)) << shown;
        // Tries one character more than was kept. If that character is a space it is trimmed away:
        // "A Very" plus the space gives the same result as before. Otherwise the longer text has
        // to be too wide.
        const auto oneMore = name.substring(0, kept.length() + 1).trimEnd() + ellipsis;
        EXPECT_TRUE(oneMore == shown || font.getStringWidthFloat(oneMore) > width) << shown;
    }
    // Where none of the name fits, the ellipsis is still returned, although the width may be too
    // small for it as well.
    EXPECT_EQ(elidedText(name, font, 2.0f), ellipsis);
}

TEST_F(SimpleImageButtonTest, ALongTextStaysOnOneLineInsideItsInsets)
{
    // With no images, the white pixels counted below can only come from the text.
    SimpleImageButton selector{{}, {}};
    selector.setBounds(0, 0, 160, 28);
    selector.setFont(juce::Font(14.0f));
    selector.setTextColours(juce::Colours::white, juce::Colours::white);
    // Keeps 8 pixels free on the left and 24 on the right, so the text has x from 8 up to 136 (160
    // - 24), the 128 wide strip checked last.
    selector.setTextInsets({0, 8, 0, 24});
    selector.setText("A Very Long Cabinet Name Of A Famous Studio Room");
    const auto image = selector.createComponentSnapshot(selector.getLocalBounds());

    EXPECT_EQ(pixelsNear(image.getClippedImage({136, 0, 24, 28}), juce::Colours::white), 0)
        << "the text keeps off the arrow's place";
    EXPECT_EQ(pixelsNear(image.getClippedImage({0, 0, 160, 5}), juce::Colours::white), 0);
    EXPECT_EQ(pixelsNear(image.getClippedImage({0, 23, 160, 5}), juce::Colours::white), 0)
        << "one line, in the middle";
    EXPECT_GT(pixelsNear(image.getClippedImage({8, 0, 128, 28}), juce::Colours::white), 50);
    EXPECT_EQ(selector.getText(), "A Very Long Cabinet Name Of A Famous Studio Room")
        << "the whole name stays the button's text";
}

TEST_F(SimpleImageButtonTest, ADropTargetIsFramedInTheSkinsAccent)
{
    SimpleImageButton selector{{}, {}};
    selector.setBounds(0, 0, 160, 28);
    const auto edge = [&]
    {
        // Halfway along the top edge and one pixel in; without images it is transparent until the
        // frame is drawn.
        return selector.createComponentSnapshot(selector.getLocalBounds()).getPixelAt(80, 1);
    };
    EXPECT_EQ(edge().getAlpha(), 0);
    selector.setDropTarget(true);
    EXPECT_TRUE(selector.isDropTarget());
    EXPECT_EQ(edge().getRed(), 0xe3);
    selector.setDropTarget(false);
    EXPECT_EQ(edge().getAlpha(), 0);
}
