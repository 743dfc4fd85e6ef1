#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// A knob drawn from a film strip of frames laid out row by row. Dragging up raises the value, Shift
// gives a finer drag; the wheel and the keys step it (arrows by one step, Page keys by ten, Home and
// End to the ends). Gestures move the value in whole steps and report it only when it changed.
// While dragged, hovered or focused the knob shows its value as text. GUI thread only; callbacks
// run inside the event that triggers them.
class FilmStripKnob : public juce::Component, public juce::SettableTooltipClient
{
public:
    FilmStripKnob();
    ~FilmStripKnob() override;

    // Called with the new value after a gesture changed it.
    std::function<void(double)> onValueChange;
    std::function<void()> onDoubleClick;
    // The readout's text for a value; no readout while empty.
    std::function<juce::String(double)> valueToText;

    // Uses `image` as a grid of `columns` x `rows` frames; a negative `frameCount` uses them all.
    // The image is shared, not copied.
    void setFilmStrip(const juce::Image& image, int columns, int rows, int frameCount);

    // Sets the value (kept unclamped) and shows its frame; does not call onValueChange.
    void setValue(double newValue);
    double getValue() const { return value; }

    void setRange(double newMinimum, double newMaximum);
    void setDragPixels(int normal, int fine);
    // The smallest change a gesture makes, in value units; 0 leaves gestures unrounded.
    void setStep(double newStep);
    double getStep() const { return step; }
    double getMinimum() const { return minimum; }
    double getMaximum() const { return maximum; }

    // Moves the value as a gesture does: rounded to the step, clamped to the range, reported when
    // it changed. Returns whether it changed.
    bool changeTo(double newValue);

    // The user holds the knob: values the device reports should not move it now.
    bool isBeingEdited() const { return dragging; }
    bool isShowingReadout() const;
    juce::String getReadoutText() const;

    // Top-left of the frame shown, in image pixels.
    juce::Point<int> getFrameOrigin() const { return {sourceX, sourceY}; }
    int getFrameCount() const { return frameCount; }

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    double normalisedValue() const;
    double steppedFrom(double start, double steps) const;
    juce::Rectangle<int> frameArea() const;

    juce::Image filmStrip;
    double value = 0.0;
    double dragStartPosition = 0.0;
    int dragPixels = 200;
    int fineDragPixels = 1000;
    double minimum = 0.0;
    double maximum = 1.0;
    double step = 0.0;
    int columns = 0;
    int frameCount = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    int sourceX = 0;
    int sourceY = 0;
    bool dragging = false;
    bool hovering = false;
    bool focusRing = false;
    double wheelTravel = 0.0;
};
