/*
 * Checks that the static image stretches over its bounds and copes with a null image, and that the
 * paint adapter calls its stored function for each paint. Snapshots paint the components directly,
 * so no window is needed. Each test starts JUCE before it builds its component.
 */
#include "UI/Widgets/PaintAdapter.h"
#include "UI/Widgets/StaticImage.h"

#include <gtest/gtest.h>

TEST(StaticImage, StretchesItsImageOverTheWholeBoundsWithoutKeepingTheShape)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::Image image(juce::Image::ARGB, 2, 2, true);
    image.clear({0, 0, 1, 2}, juce::Colours::red);
    image.clear({1, 0, 1, 2}, juce::Colours::blue);

    StaticImage picture(image);
    picture.setBounds(0, 0, 100, 10);
    const auto snapshot = picture.createComponentSnapshot(picture.getLocalBounds());
    // The 2 x 2 image is scaled by 50 across and 5 down. Kept square, it would cover only 10 of
    // the 100 columns and could not reach both ends.
    EXPECT_EQ(snapshot.getPixelAt(5, 0), juce::Colours::red);
    EXPECT_EQ(snapshot.getPixelAt(94, 9), juce::Colours::blue);
}

TEST(StaticImage, NullImageDrawsNothing)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    StaticImage picture{juce::Image()};
    picture.setBounds(0, 0, 10, 10);
    EXPECT_EQ(picture.createComponentSnapshot(picture.getLocalBounds()).getPixelAt(5, 5).getAlpha(), 0);
}

TEST(PaintAdapter, PaintsThroughItsFunctionOnEveryPaint)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    int paints = 0;
    PaintAdapter adapter(
        [&](juce::Graphics& g)
        {
            ++paints;
            g.fillAll(juce::Colours::lime);
        });
    adapter.setBounds(0, 0, 10, 10);
    EXPECT_EQ(adapter.createComponentSnapshot(adapter.getLocalBounds()).getPixelAt(5, 5),
              juce::Colours::lime);
    adapter.createComponentSnapshot(adapter.getLocalBounds());
    EXPECT_EQ(paints, 2);

    // An empty function has to be tolerated at paint time and draws nothing.
    adapter.paintFunction = nullptr;
    EXPECT_EQ(adapter.createComponentSnapshot(adapter.getLocalBounds()).getPixelAt(5, 5).getAlpha(), 0);
}
