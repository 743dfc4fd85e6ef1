/*
 * Checks the frequency axis and the painter of the response plot. The axis tests go from frequency
 * to position and back, with positions running from 0 to 1. The plot tests first check how the top
 * of the range follows from the curves, then paint curves into an image and find them again by
 * colour.
 */
#include "ResponsePlot/ResponseAxis.h"
#include "ResponsePlot/ResponsePlotPainter.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ResponseAxis, SpansTwentyHertzToTwentyKilohertzAndGivesTheBassNearlyHalfTheWidth)
{
    EXPECT_DOUBLE_EQ(ResponseAxis::positionOf(20.0), 0.0);
    EXPECT_DOUBLE_EQ(ResponseAxis::positionOf(20000.0), 1.0);
    // Frequencies beyond an end are held at that end: 10 Hz sits at 0 with 20 Hz, and 24 kHz at 1
    // with 20 kHz.
    EXPECT_DOUBLE_EQ(ResponseAxis::positionOf(10.0), 0.0);
    EXPECT_DOUBLE_EQ(ResponseAxis::positionOf(24000.0), 1.0);
    // On a single logarithmic scale these two would be about 0.27 apart (log 6.67 / log 1000), so
    // 0.46 shows that the bass is widened.
    EXPECT_NEAR(ResponseAxis::positionOf(200.0) - ResponseAxis::positionOf(30.0), 0.46, 1e-12);
    // Logarithmic within a stretch: equal ratios, equal steps.
    EXPECT_NEAR(ResponseAxis::positionOf(60.0) - ResponseAxis::positionOf(30.0),
                ResponseAxis::positionOf(120.0) - ResponseAxis::positionOf(60.0), 1e-12);
    // The tolerance is relative, because rounding errors grow with the frequency.
    for (double hz : {20.0, 25.0, 30.0, 47.0, 100.0, 200.0, 1234.0, 20000.0})
        EXPECT_NEAR(ResponseAxis::frequencyAt(ResponseAxis::positionOf(hz)), hz, hz * 1e-12);
}

TEST(ResponseAxis, PlotFrequenciesRunEvenlyAlongTheAxis)
{
    const auto frequencies = ResponseAxis::plotFrequencies(101);
    ASSERT_EQ(frequencies.size(), 101u);
    EXPECT_NEAR(frequencies.front(), 20.0, 1e-9);
    EXPECT_NEAR(frequencies.back(), 20000.0, 1e-6);
    // 101 points leave 100 equal steps, so point i belongs at i / 100.
    for (size_t i = 0; i < frequencies.size(); ++i)
        EXPECT_NEAR(ResponseAxis::positionOf(frequencies[i]), static_cast<double>(i) / 100.0, 1e-12);
}

TEST(ResponsePlot, TheRangeTopsTheHighestPointRoundedUpTo6dB)
{
    // The highest point of all the curves counts: 7.5 goes up to 12, while -7.5 beats -13 and goes
    // up to -6. No curves give 0.
    EXPECT_EQ(plotTopDb({{{-20.0f, 7.5f, 3.0f}, juce::Colours::red, 1.0f, false, "a"}}), 12.0f);
    EXPECT_EQ(plotTopDb({{{-20.0f, -7.5f}, juce::Colours::red, 1.0f, false, "a"},
                         {{-13.0f}, juce::Colours::red, 1.0f, false, "b"}}),
              -6.0f);
    EXPECT_EQ(plotTopDb({}), 0.0f);
}

TEST(ResponsePlot, CurvesLandWhereTheirLevelsSay)
{
    // Flat curves: 0 dB sets the top of the range; -15 and -45 dB lie a quarter and three quarters
    // of the 60 dB span below it.
    const juce::Colour red(0xffff0000);
    const juce::Colour blue(0xff0000ff);
    const std::vector<ResponseCurve> curves = {
        {std::vector<float>(50, 0.0f), juce::Colours::grey, 2.0f, false, ""},
        {std::vector<float>(50, -15.0f), red, 2.0f, false, ""},
        {std::vector<float>(50, -45.0f), blue, 2.0f, false, ""}};
    const ResponsePlotStyle style{juce::Colours::black, juce::Colour(0xff202020), juce::Colours::white, 11.0f,
                                  1.0f};
    juce::Image image(juce::Image::RGB, 600, 400, true);
    {
        // The graphics context ends with this block, before the pixels are read.
        juce::Graphics g(image);
        paintResponsePlot(g, image.getBounds().toFloat(), curves, style);
    }
    const auto firstRowOf = [&](auto isColour)
    {
        // Scans the middle column from the top. The -1 for a colour not found fails the ASSERT_GT
        // checks below.
        for (int y = 0; y < image.getHeight(); ++y)
            if (isColour(image.getPixelAt(300, y)))
                return y;
        return -1;
    };
    // Two channels are tested so that white, which is high in red and blue alike, does not pass
    // for a curve.
    const int redRow = firstRowOf([](juce::Colour c) { return c.getRed() > 200 && c.getBlue() < 60; });
    const int blueRow = firstRowOf([](juce::Colour c) { return c.getBlue() > 200 && c.getRed() < 60; });
    ASSERT_GT(redRow, 0);
    ASSERT_GT(blueRow, redRow);
    // Half the span apart: half of the plot, which takes most of the image's height.
    EXPECT_GT(blueRow - redRow, image.getHeight() * 0.45);
    // -15 and -45 dB are 30 of the 60 dB apart, so in 400 rows the gap must be over 180 and under
    // 200.
    EXPECT_LT(blueRow - redRow, image.getHeight() * 0.5);
}
