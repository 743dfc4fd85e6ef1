#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Paints magnitude responses on the response axis: a grid with labelled frequencies and levels,
// then each curve (dB values at ResponseAxis::plotFrequencies(curve size)) and a legend. The level range
// follows the curves: its top is the highest point rounded up to 6 dB, and it spans levelSpanDb.
// Any thread, on a Graphics of its own.

struct ResponsePlotStyle
{
    juce::Colour background;
    juce::Colour grid;
    juce::Colour text;
    float fontHeight = 11.0f;
    float scale = 1.0f;
};

struct ResponseCurve
{
    std::vector<float> decibels;
    juce::Colour colour;
    float thickness = 1.5f;
    bool dashed = false;
    // Named in the legend at the top right.
    juce::String label;
};

constexpr float levelSpanDb = 60.0f;

void paintResponsePlot(juce::Graphics& g, juce::Rectangle<float> area,
                       const std::vector<ResponseCurve>& curves, const ResponsePlotStyle& style);

// The top of the level range for curves.
float plotTopDb(const std::vector<ResponseCurve>& curves);
