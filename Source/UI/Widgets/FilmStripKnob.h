#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A knob drawn from a film strip of frames laid out row by row. Dragging up raises the value;
// Shift gives a finer drag. GUI thread only; callbacks run inside the mouse event.
class FilmStripKnob : public juce::Component
{
public:
    // Called after every drag step with the new value, also when it did not change.
    std::function<void(double)> onValueChange;
    std::function<void()> onDoubleClick;

    // Uses `image` as a grid of `columns` x `rows` frames; a negative `frameCount` uses them all.
    // The image is shared, not copied.
    void setFilmStrip(const juce::Image& image, int columns, int rows, int frameCount);

    // Sets the value (kept unclamped) and shows its frame; does not call onValueChange.
    void setValue(double newValue);
    double getValue() const { return value; }
    // True between a press on the knob and its release: the user's value is being set.
    bool isHeld() const { return held; }

    void setRange(double newMinimum, double newMaximum);
    void setDragPixels(int normal, int fine);

    // Top-left of the frame shown, in image pixels.
    juce::Point<int> getFrameOrigin() const { return {sourceX, sourceY}; }
    int getFrameCount() const { return frameCount; }

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

private:
    double normalisedValue() const;

    juce::Image filmStrip;
    double value = 0.0;
    double dragStartPosition = 0.0;
    bool held = false;
    int dragPixels = 200;
    int fineDragPixels = 1000;
    double minimum = 0.0;
    double maximum = 1.0;
    int columns = 0;
    int frameCount = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    int sourceX = 0;
    int sourceY = 0;
};
