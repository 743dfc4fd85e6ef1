#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A rotating ring of segments showing that work is in progress. It animates only while it is on
// screen: painting starts its timer, and the timer stops once it is no longer showing. GUI thread only.
class BusySpinner : public juce::Component, private juce::Timer
{
public:
    BusySpinner();
    ~BusySpinner() override;

    // Rotation step, 0 .. getSegmentCount() - 1.
    int getStep() const { return step; }
    int getSegmentCount() const { return segmentCount; }
    // Colour of segment `index` at the current step; the brightest is index (count - step) mod count.
    juce::Colour getSegmentColour(int index) const;

    void paint(juce::Graphics& g) override;

private:
    void timerCallback() override;

    int step = 0;
    juce::Colour darkColour;
    juce::Colour lightColour;
    int segmentCount = 12;
    float innerRadius = 0.45f;
    float outerRadius = 0.95f;
    float halfWidth = 0.1f;
    int intervalMs = 100;
};
