/*
 * Paints a ring of bars whose brightness moves one place per timer tick: paint starts the timer,
 * and timerCallback advances step and repaints, or stops the timer when the spinner is hidden.
 */
#include "UI/Overlay/BusySpinner.h"

BusySpinner::BusySpinner()
    : darkColour(juce::Colours::darkgrey.withAlpha(0.7f)),
      lightColour(juce::Colours::lightgrey.withAlpha(0.7f))
{
}

BusySpinner::~BusySpinner()
{
    stopTimer();
}

juce::Colour BusySpinner::getSegmentColour(int index) const
{
    // With 12 segments at step 0, index 0 gets 11/11, the lightest, and index 11 gets 0/11, the
    // darkest. At step 1 index 11 is the lightest.
    const auto proportion = float(segmentCount - 1 - (step + index) % segmentCount) / float(segmentCount - 1);
    return darkColour.interpolatedWith(lightColour, proportion);
}

void BusySpinner::paint(juce::Graphics& g)
{
    const auto w = float(getWidth());
    const auto h = float(getHeight());
    const auto toUnitCircle =
        juce::AffineTransform::scale(juce::jmin(w, h) / 2.0f).translated(w / 2.0f, h / 2.0f);

    for (int i = 0; i < segmentCount; ++i)
    {
        // Negative angles make the ring appear to turn clockwise, as the lightest index falls by
        // one each step.
        const auto angle = -juce::MathConstants<float>::twoPi * float(i) / float(segmentCount);
        juce::Graphics::ScopedSaveState state(g);
        g.setColour(getSegmentColour(i));
        g.addTransform(juce::AffineTransform::rotation(angle).followedBy(toUnitCircle));
        g.fillRoundedRectangle(-halfWidth, -outerRadius, 2.0f * halfWidth, outerRadius - innerRadius,
                               halfWidth);
    }

    if (isShowing() && !isTimerRunning())
        startTimer(intervalMs);
}

void BusySpinner::timerCallback()
{
    if (!isShowing())
    {
        stopTimer();
        return;
    }
    step = (step + 1) % segmentCount;
    repaint();
}
