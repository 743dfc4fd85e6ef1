#pragma once

#include <juce_core/juce_core.h>

// Where the window shows the editor's status: a heading and detail text, a busy indicator and a
// progress bar. GUI thread only.
class iStatusDisplay
{
public:
    virtual ~iStatusDisplay() = default;

    // The first line of `text` is the heading, the rest the detail.
    virtual void setText(const juce::String& text, bool isError) = 0;
    virtual void setSpinnerVisible(bool shouldBeVisible) = 0;
    virtual void setShown(bool shouldBeShown) = 0;
    // Progress 0..1; a negative value hides the progress bar.
    virtual void setProgress(double newProgress) = 0;
};
