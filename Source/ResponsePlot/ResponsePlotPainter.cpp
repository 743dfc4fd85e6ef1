/*
 * Paints one response plot from back to front: background, grid, curves, legend. The top of the
 * level range is worked out once from the curves and handed to both the grid and the curves, which
 * turn decibels into pixels through the same function and so agree. Margins are taken off the area
 * first, because the grid writes its labels outside the plot rectangle; the clip is narrowed to
 * the plot only once the grid is done.
 */
#include "ResponsePlot/ResponsePlotPainter.h"

#include "ResponsePlot/ResponseAxis.h"

#include <algorithm>
#include <cmath>

namespace
{

// With a 60 dB span this gives six level lines, from top down to top - 60. Half of it is the step
// the top is rounded to.
constexpr float gridStepDb = 12.0f;

// top lands on the upper edge and top - levelSpanDb on the lower: with top at 6, -24 dB falls
// halfway down. Nothing is clamped here.
float yOf(float db, float top, juce::Rectangle<float> plot)
{
    return plot.getY() + plot.getHeight() * (top - db) / levelSpanDb;
}

// positionOf clamps, so a frequency outside the axis lands on the nearer edge.
float xOf(double hz, juce::Rectangle<float> plot)
{
    return plot.getX() + plot.getWidth() * static_cast<float>(ResponseAxis::positionOf(hz));
}

void paintGrid(juce::Graphics& g, juce::Rectangle<float> plot, float top, const ResponsePlotStyle& style)
{
    g.setFont(juce::Font(style.fontHeight * style.scale));
    const float labelHeight = style.fontHeight * style.scale * 1.2f;
    for (const auto& mark : ResponseAxis::frequencyMarks())
    {
        const float x = xOf(mark.hz, plot);
        // A mark without a label gets a fainter line and no text.
        g.setColour(style.grid.withMultipliedAlpha(*mark.label != '\0' ? 1.0f : 0.5f));
        g.drawVerticalLine(juce::roundToInt(x), plot.getY(), plot.getBottom());
        if (*mark.label == '\0')
            continue;
        g.setColour(style.text);
        g.drawText(mark.label,
                   juce::Rectangle<float>(x - 20.0f * style.scale, plot.getBottom(), 40.0f * style.scale,
                                          labelHeight),
                   juce::Justification::centred, false);
    }
    // top is a multiple of 6, so these steps are exact in float and the last line, on the lower
    // edge, is not lost to rounding.
    for (float db = top; db >= top - levelSpanDb; db -= gridStepDb)
    {
        const float y = yOf(db, top, plot);
        g.setColour(style.grid);
        g.drawHorizontalLine(juce::roundToInt(y), plot.getX(), plot.getRight());
        g.setColour(style.text);
        g.drawText(juce::String(juce::roundToInt(db)) + " dB",
                   juce::Rectangle<float>(plot.getX() - 48.0f * style.scale, y - labelHeight / 2,
                                          44.0f * style.scale, labelHeight),
                   juce::Justification::centredRight, false);
    }
}

void paintCurve(juce::Graphics& g, juce::Rectangle<float> plot, float top, const ResponseCurve& curve,
                float scale)
{
    // A single point makes no line, and count - 1 below would be zero.
    if (curve.decibels.size() < 2)
        return;
    juce::Path path;
    const size_t count = curve.decibels.size();
    for (size_t i = 0; i < count; ++i)
    {
        // Spaced by index alone: the curve fits the grid only if its values were taken at
        // plotFrequencies, which are even along the axis. Of five points, the third sits at half
        // the width.
        const float x = plot.getX() + plot.getWidth() * static_cast<float>(i) / static_cast<float>(count - 1);
        // Points below the range are drawn on its bottom edge, so that a deep notch stays visible.
        const float db = std::max(curve.decibels[i], top - levelSpanDb);
        const float y = yOf(db, top, plot);
        if (i == 0)
            path.startNewSubPath(x, y);
        else
            path.lineTo(x, y);
    }
    const juce::PathStrokeType stroke(curve.thickness * scale, juce::PathStrokeType::curved,
                                      juce::PathStrokeType::rounded);
    g.setColour(curve.colour);
    if (curve.dashed)
    {
        const float dashes[] = {4.0f * scale, 3.0f * scale};
        juce::Path dashed;
        stroke.createDashedStroke(dashed, path, dashes, 2);
        // The dashed path is already the outline of the dashes, so it is filled, not stroked.
        g.fillPath(dashed);
    }
    else
        g.strokePath(path, stroke);
}

void paintLegend(juce::Graphics& g, juce::Rectangle<float> plot, const std::vector<ResponseCurve>& curves,
                 const ResponsePlotStyle& style)
{
    const float lineHeight = style.fontHeight * style.scale * 1.4f;
    const float width = 150.0f * style.scale;
    float y = plot.getY() + 4.0f * style.scale;
    for (const auto& curve : curves)
    {
        const juce::Rectangle<float> row(plot.getRight() - width, y, width, lineHeight);
        g.setColour(curve.colour);
        g.fillRect(row.withWidth(16.0f * style.scale)
                       .withSizeKeepingCentre(16.0f * style.scale, curve.thickness * style.scale));
        g.setColour(style.text);
        g.drawText(curve.label, row.withTrimmedLeft(22.0f * style.scale), juce::Justification::centredLeft,
                   true);
        y += lineHeight;
    }
}

} // namespace

float plotTopDb(const std::vector<ResponseCurve>& curves)
{
    float highest = -1000.0f;
    for (const auto& curve : curves)
        for (float db : curve.decibels)
            highest = std::max(highest, db);
    if (highest <= -1000.0f)
        return 0.0f;
    return gridStepDb / 2 * std::ceil(highest / (gridStepDb / 2));
}

void paintResponsePlot(juce::Graphics& g, juce::Rectangle<float> area,
                       const std::vector<ResponseCurve>& curves, const ResponsePlotStyle& style)
{
    g.setColour(style.background);
    g.fillRect(area);
    const float labelHeight = style.fontHeight * style.scale * 1.4f;
    // The left margin holds the level labels, which start 48 units left of the plot. Half a line
    // at the top makes room for the first of them, centred on the upper edge; the line at the
    // bottom holds the frequencies.
    const auto plot = area.withTrimmedLeft(52.0f * style.scale)
                          .withTrimmedRight(12.0f * style.scale)
                          .withTrimmedTop(labelHeight / 2)
                          .withTrimmedBottom(labelHeight);
    const float top = plotTopDb(curves);
    paintGrid(g, plot, top, style);
    // Gives the caller its own clip region back on return.
    juce::Graphics::ScopedSaveState clip(g);
    g.reduceClipRegion(plot.toNearestInt());
    for (const auto& curve : curves)
        paintCurve(g, plot, top, curve, style.scale);
    paintLegend(g, plot, curves, style);
}
