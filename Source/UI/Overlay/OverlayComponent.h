#pragma once

#include "UI/Overlay/BusySpinner.h"
#include "UI/Overlay/iStatusDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A translucent cover over the window's controls with up to two lines of large text, a busy
// spinner and a progress bar. While shown it takes the keyboard focus so that typing does not reach
// the controls behind it. GUI thread only.
class OverlayComponent : public juce::Component, public virtual iStatusDisplay
{
public:
    OverlayComponent();

    void setSpinnerVisible(bool shouldBeVisible) override;
    // Line 1 is the text before the first line feed, line 2 everything after it.
    void setText(const juce::String& text, bool isError) override;
    void setShown(bool shouldBeShown) override;
    void setProgress(double newProgress) override;

    void setLineFontHeights(float line1Height, float line2Height);

    const juce::String& getLine1() const { return line1; }
    const juce::String& getLine2() const { return line2; }
    double getProgress() const { return progress; }
    bool isFocusPending() const { return focusPending; }

    // Geometry for the current size: the dark panel and the areas the two lines are fitted into.
    juce::Rectangle<int> getPanelArea() const;
    juce::Rectangle<int> getLine1Area() const;
    juce::Rectangle<int> getLine2Area() const;

    const BusySpinner& getSpinner() const { return spinner; }
    const juce::ProgressBar& getProgressBar() const { return progressBar; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    BusySpinner spinner;
    juce::String line1;
    juce::String line2;
    double progress = -1.0;
    juce::ProgressBar progressBar{progress};
    int panelWidth = 400;
    int barWidth = 300;
    int barHeight = 10;
    int panelHeight = 200;
    int contentOffset = 50;
    int spinnerSize = 48;
    bool focusPending = false;
    float line1FontHeight = 24.0f;
    float line2FontHeight = 12.0f;
};
